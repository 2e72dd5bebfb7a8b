/*
 * Builds the parts of a refusal message in fixed arrays, so a text that is too long is cut and not
 * refused. A reason that comes out empty would count as no failure.
 */
#include "tzrule/rule_failure.hpp"

#include <cstdarg>
#include <cstdio>

#include "base/printable_byte.hpp"

namespace scd {

RuleFailure::RuleFailure(const char* fixed_reason, std::size_t at, int errno_value)
    : position(at), system_errno(errno_value) {
  // Goes through "%s" so that a percent sign in the reason is copied as it is.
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

std::string source_prefix(const char* source) {
  return source == nullptr ? std::string() : std::string("in ") + source + ": ";
}

std::string_view quote_for_message(std::string_view text, char (&buffer)[96]) {
  std::size_t out = 0;
  for (const char character : text) {
    // Keeps room for one more piece of up to 4 characters, the three dots and the closing '\0'. Of
    // 100 plain letters, 88 are kept and the dots follow.
    if (out + 8 >= sizeof buffer) {
      buffer[out++] = '.';
      buffer[out++] = '.';
      buffer[out++] = '.';
      break;
    }
    char piece[4];
    const std::size_t length = printable_byte(static_cast<unsigned char>(character), piece);
    for (std::size_t i = 0; i < length; ++i) buffer[out++] = piece[i];
  }
  buffer[out] = '\0';
  return {buffer, out};
}

}  // namespace scd
