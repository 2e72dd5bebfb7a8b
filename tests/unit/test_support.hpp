#pragma once
// Helpers shared by the unit tests.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calendar/civil.hpp"
#include "runtime/conditions.hpp"

namespace scd::test {

// A wall time from its parts.
inline WallTime at(std::int64_t year, int month, int day, int hours, int minutes, int seconds, int milliseconds = 0) {
  WallTime t = compose({year, month, day, hours, minutes, seconds, 0});
  t.nanoseconds = milliseconds * 1'000'000;
  return t;
}

// The ProgramEnd that `body` raised, or nothing when it returned.
template <class Body>
std::optional<ProgramEnd> end_of(Body&& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

}  // namespace scd::test
