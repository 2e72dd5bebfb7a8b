#pragma once
// Reading the pieces of a rule text: the numbers of the offset text and the
// nine comma-separated rule items.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tzrule/time_zone_rule.hpp"

namespace scd {

// A piece of the rule text and the position (from 1) of its first character.
struct TextPiece {
  std::string_view text;
  std::size_t position;
};

// decimal = [blanks] [+|-] digits [. digits] [blanks]
// The value scaled by 10^places, cut toward zero to that many places, or
// nothing when the text is no such number or its magnitude exceeds `largest`.
std::optional<std::int32_t> read_decimal(std::string_view text, int places, std::int32_t largest);

// items = item {, item}   (only the first nine are looked at)
// Reads start_month .. shift in order; an empty item keeps its field. An item
// that is not a number or lies outside its field's range raises the
// unusable-rule condition, naming the item, its position and its field.
void read_rule_items(TimeZoneRule& rule, TextPiece items);

// A short form of `text` fit for a one-line message: unprintable bytes,
// quotes and backslashes as \xNN, and "..." where it is cut.
std::string_view quote_for_message(std::string_view text, char (&buffer)[96]);

}  // namespace scd
