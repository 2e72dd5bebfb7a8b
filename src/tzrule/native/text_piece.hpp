#pragma once
// Pieces of a native rule text, as its readers cut it up:
//
//   EST5EDT,4,1, 0 ,3600
//              ^ the item " 0 " at position 13; trim_blanks (rule_grammar.hpp) gives "0"

#include <cstddef>
#include <string_view>

#include "tzrule/rule_grammar.hpp"

namespace scd {

// A piece of the rule text and the position (from 1) of its first character.
struct TextPiece {
  std::string_view text;
  std::size_t position;  // 1 .. 32'767
};

}  // namespace scd
