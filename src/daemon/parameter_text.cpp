/*
 * Packs the program's arguments into one blank-separated text with its length, then makes the
 * trimmed, NUL-terminated copy of it, both in buffers the caller owns.
 */
#include "daemon/parameter_text.hpp"

#include <cstring>

#include "base/conditions.hpp"

namespace scd {

void join_arguments(ParameterText& parameter, int argc, const char* const* argv, int first) {
  std::size_t count = 0;
  for (int i = first; i < argc; ++i) {
    const std::size_t length = std::strlen(argv[i]);
    const std::size_t needed = length + (i > first ? 1 : 0);
    // Compared with the room left, which cannot wrap because count never passes longest_parameter:
    // after 32'760 characters an argument of 6 and its blank just fit, one of 7 is refused.
    if (needed > longest_parameter - count) {
      raise_unusable_rule("the parameter text is longer than %zu characters", longest_parameter);
    }
    if (i > first) parameter.characters[count++] = ' ';
    std::memcpy(parameter.characters.data() + count, argv[i], length);
    count += length;
  }
  parameter.count = static_cast<std::uint16_t>(count);
}

void trim_parameter(const ParameterText& parameter, TrimmedCopy& copy) {
  std::size_t start = 0;
  std::size_t end = parameter.count;  // one past the last character kept
  while (start < end && parameter.characters[start] == ' ') ++start;
  while (end > start && parameter.characters[end - 1] == ' ') --end;
  // A text of blanks only ends with start == end, so the copy is the NUL alone.
  const std::size_t count = end - start;
  std::memcpy(copy.bytes.data(), parameter.characters.data() + start, count);
  copy.bytes[count] = '\0';
  copy.count = static_cast<std::uint16_t>(count);
}

}  // namespace scd
