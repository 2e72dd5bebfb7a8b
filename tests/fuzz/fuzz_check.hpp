#pragma once
// An invariant a fuzz target checks: when it does not hold, print why and
// abort, which libFuzzer reports as a crash and keeps the input.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace scd::fuzz {

[[noreturn]] inline void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline void fail(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("invariant broken: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::abort();
}

}  // namespace scd::fuzz
