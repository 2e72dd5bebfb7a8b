#pragma once
// Pieces of a native rule text, as its readers cut it up:
//
//   EST5EDT,4,1, 0 ,3600
//              ^ the item " 0 " at position 13; trim_blanks gives "0"

#include <cstddef>
#include <string_view>

namespace scd {

// A piece of the rule text and the position (from 1) of its first character.
struct TextPiece {
  std::string_view text;
  std::size_t position;  // 1 .. 32'767
};

// The text without the blanks (0x20, not tabs) around it.
inline std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace scd
