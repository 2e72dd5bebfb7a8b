#pragma once
// The parameter text: the program's arguments joined by single blanks, as a
// counted string of at most 32'767 characters, and its trimmed copy.

#include <array>
#include <cstdint>
#include <string_view>

namespace scd {

constexpr std::size_t longest_parameter = 32'767;

struct ParameterText {
  std::uint16_t count = 0;  // 0 .. 32'767; 0: no parameter
  std::array<char, longest_parameter> characters{};

  std::string_view view() const { return {characters.data(), count}; }
};

// The trimmed text followed by a NUL, never written past its 32'768 bytes.
struct TrimmedCopy {
  std::uint16_t count = 0;  // 0 .. 32'767, the NUL not counted
  std::array<char, longest_parameter + 1> bytes{};
};

// Joins argv[first] .. argv[argc - 1]. A text longer than 32'767 characters
// raises the unusable-rule condition.
void join_arguments(ParameterText& parameter, int argc, const char* const* argv, int first);

// Removes the blanks (0x20 only) at both ends and writes the copy.
void trim_parameter(const ParameterText& parameter, TrimmedCopy& copy);

}  // namespace scd
