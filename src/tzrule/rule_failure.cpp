/*
 * Builds refusals in fixed-size character arrays and joins their parts into one line at the end. A
 * reader fills in the reason, an outer reader may add the subject, and refuse_rule puts source,
 * subject, reason, position and system text together and does not return. Text too long for its
 * array is cut, not refused.
 */
#include "tzrule/rule_failure.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/printable_byte.hpp"
#include "base/program_end.hpp"

namespace scd {

RuleFailure::RuleFailure(const char* fixed_reason, std::size_t at, int errno_value)
    : position(at), system_errno(errno_value) {
  std::snprintf(reason.data(), reason.size(), "%s", fixed_reason);
}

RuleFailure RuleFailure::formatted(const char* format, ...) {
  RuleFailure failure;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(failure.reason.data(), failure.reason.size(), format, args);
  va_end(args);
  return failure;
}

void RuleFailure::name_subject(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(subject.data(), subject.size(), format, args);
  va_end(args);
}

void RuleFailure::name_quoted_subject(const char* kind, std::string_view text) {
  char quoted[96];
  // The view's data can serve as a %s argument because quote_for_message ends the buffer with a
  // terminator.
  name_subject("%s \"%s\"", kind, quote_for_message(text, quoted).data());
}

void refuse_rule(const RuleFailure& failure, const char* source) {
  const bool with_subject = failure.subject[0] != '\0';
  char position[40] = "";
  if (failure.position != 0) std::snprintf(position, sizeof position, " at position %zu", failure.position);
  const bool with_errno = failure.system_errno != 0;
  // Each part is an argument and not the format, so a % in a rule text is printed as it stands.
  raise(ExitStatus::unusable_rule, "%s%s%s%s%s%s%s", source_prefix(source).c_str(), failure.subject.data(),
        with_subject ? ": " : "", failure.reason.data(), position, with_errno ? ": " : "",
        with_errno ? std::strerror(failure.system_errno) : "");
}

std::string source_prefix(const char* source) {
  return source == nullptr ? std::string() : std::string("in ") + source + ": ";
}

std::string_view quote_for_message(std::string_view text, char (&buffer)[96]) {
  std::size_t out = 0;
  bool cut = false;
  for_each_printable_piece(text, [&](std::string_view piece) {
    // Returning from the lambda skips one piece only; the flag keeps later pieces from following
    // the dots.
    if (cut) return;
    // Room is left for the longest piece and "..." with the terminator.
    if (out + 8 >= sizeof buffer) {
      // Reached once 88 characters are written: the dots fill 88 to 90 and the terminator goes to
      // 91.
      for (const char dot : std::string_view("...")) buffer[out++] = dot;
      cut = true;
      return;
    }
    for (const char byte : piece) buffer[out++] = byte;
  });
  buffer[out] = '\0';
  return {buffer, out};
}

}  // namespace scd
