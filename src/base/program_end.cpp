/*
 * Formats a printf-style message into a ProgramEnd and throws it; the overflow and clock-failure
 * raisers only choose status and wording, then leave through raise.
 */
#include "base/program_end.hpp"

#include <cstdio>
#include <cstring>

namespace scd {

ProgramEnd::ProgramEnd(ExitStatus status, const char* format, std::va_list args) : status_(status) {
  std::vsnprintf(message_.data(), message_.size(), format, args);
  // A message is one line: any line break that came in with rule text goes.
  for (char& c : message_) {
    if (c == '\n' || c == '\r') c = ' ';
  }
}

void raise(ExitStatus status, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // The exception is built while the argument list is still open and thrown after va_end, which a
  // throw would otherwise skip.
  ProgramEnd end(status, format, args);
  va_end(args);
  throw end;
}

void raise_overflow(const char* what) { raise(ExitStatus::overflow, "arithmetic overflow in %s", what); }

void raise_clock_failure(const char* service, int system_errno, const char* hint) {
  const bool with_hint = hint != nullptr;
  // With no system reason the hint is dropped too.
  if (system_errno != 0) {
    raise(ExitStatus::clock_failure, "cannot %s: %s%s%s%s", service, std::strerror(system_errno), with_hint ? " (" : "",
          with_hint ? hint : "", with_hint ? ")" : "");
  }
  raise(ExitStatus::clock_failure, "cannot %s", service);
}

}  // namespace scd
