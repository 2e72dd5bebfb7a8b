#pragma once
// Checked integer arithmetic: every operation that can leave its type's range
// goes through here, and an overflow raises an overflow (status 12). `what`
// names the quantity being computed, for the message.

#include <concepts>
#include <cstdint>

#include "base/program_end.hpp"

namespace scd {

template <std::signed_integral T>
T checked_add(T a, T b, const char* what) {
  T result;
  if (__builtin_add_overflow(a, b, &result)) raise_overflow(what);
  return result;
}

template <std::signed_integral T>
T checked_sub(T a, T b, const char* what) {
  T result;
  if (__builtin_sub_overflow(a, b, &result)) raise_overflow(what);
  return result;
}

template <std::signed_integral T>
T checked_mul(T a, T b, const char* what) {
  T result;
  if (__builtin_mul_overflow(a, b, &result)) raise_overflow(what);
  return result;
}

template <std::signed_integral T>
T checked_negate(T a, const char* what) {
  return checked_sub(T{0}, a, what);
}

// Narrows any integer to T, raising an overflow (status 12) when it does not fit.
template <std::integral T, std::integral From>
T checked_narrow(From value, const char* what) {
  T result;
  if (__builtin_add_overflow(value, 0, &result)) raise_overflow(what);
  return result;
}

}  // namespace scd
