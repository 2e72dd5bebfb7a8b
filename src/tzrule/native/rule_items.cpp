/*
 * Reads the comma-separated items after the zone part into the rule. read_rule_items cuts them off
 * one by one and keeps their positions; read_one_item trims each, finds its range by its index,
 * and has store_item write it. The order matters, since a day's range depends on the week selector
 * stored just before it. A failure stops the loop and leaves the earlier items in the rule.
 */
#include "tzrule/native/rule_items.hpp"

#include <cstdint>
#include <optional>

#include "base/integer_text.hpp"

namespace scd {

namespace {
// The largest magnitude an item is read to: past it, the item lies outside
// every field's range, and reads as one more.
constexpr std::int64_t largest_item_magnitude = 2'147'483'647;

enum class ItemKind { month, week, day, time, shift };

struct ItemField {
  const char* name;
  ItemKind kind;
};

constexpr ItemField item_fields[9] = {
    {"START_MONTH", ItemKind::month}, {"START_WEEK", ItemKind::week}, {"START_DAY", ItemKind::day},
    {"START_TIME", ItemKind::time},   {"END_MONTH", ItemKind::month}, {"END_WEEK", ItemKind::week},
    {"END_DAY", ItemKind::day},       {"END_TIME", ItemKind::time},   {"SHIFT", ItemKind::shift},
};

// Both ends are allowed values.
struct Range {
  std::int64_t lowest;
  std::int64_t highest;
};

// The day field names a day of the month when its week selector is 0.
Range range_of(ItemKind kind, std::int8_t week_selector) {
  switch (kind) {
    case ItemKind::month: return {0, 65'535};
    case ItemKind::shift: return {0, 32'767};
    case ItemKind::week: return {-9, 9};
    // These are only the limits for writing a day: with selector 0, a day of -9 to 0 is stored
    // here and left to check_native_ranges to refuse.
    case ItemKind::day: return week_selector == 0 ? Range{-9, 31} : Range{-9, 9};
    case ItemKind::time: return {0, 2'147'483'647};
  }
  return {0, 0};
}

// integer = [+|-] digits   (blanks already trimmed)
std::optional<std::int64_t> read_integer(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  // Either sign is stepped over, but only a minus is remembered, so +3 and 3 read alike.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const IntegerText digits = read_integer_text(text, i, largest_item_magnitude);
  if (digits.length == 0 || i + digits.length != text.size()) return std::nullopt;
  // An oversized number becomes one that no field's range holds, so it is refused as out of range
  // instead of being cut to fit.
  const std::int64_t magnitude = digits.too_large ? largest_item_magnitude + 1 : digits.value;
  return negative ? -magnitude : magnitude;
}

// Items 1 .. 4 are the start's, 5 .. 8 the end's, 9 the shift.
void store_item(TimeZoneRule& rule, int index, std::int64_t value) {
  // The shift, index 8, picks the end date here too, but its case writes to the rule and leaves
  // the date alone.
  TransitionDate& date = index < 4 ? rule.start : rule.end;
  switch (item_fields[index].kind) {
    case ItemKind::month: date.month = static_cast<std::uint16_t>(value); break;
    case ItemKind::week: date.week = static_cast<std::int8_t>(value); break;
    case ItemKind::day: date.day = static_cast<std::int8_t>(value); break;
    case ItemKind::time: date.time = static_cast<std::int32_t>(value); break;
    case ItemKind::shift: rule.shift = static_cast<std::uint16_t>(value); break;
  }
}

// item = [blanks] [integer] [blanks]
RuleFailure read_one_item(TimeZoneRule& rule, int index, TextPiece item) {
  const std::string_view text = trim_blanks(item.text);
  // An empty item is no failure: in EST5EDT,,1 the start month keeps its value and the week
  // becomes 1.
  if (text.empty()) return {};
  const ItemField& field = item_fields[index];
  const Range range = range_of(field.kind, (index < 4 ? rule.start : rule.end).week);
  const std::optional<std::int64_t> value = read_integer(text);
  if (value && *value >= range.lowest && *value <= range.highest) {
    store_item(rule, index, *value);
    return {};
  }
  char quoted[96];
  quote_for_message(text, quoted);
  RuleFailure failure =
      !value ? RuleFailure::formatted("\"%s\" is not a whole number", quoted)
             : RuleFailure::formatted("%s is outside %lld to %lld", quoted, static_cast<long long>(range.lowest),
                                      static_cast<long long>(range.highest));
  // Must come from the trimmed view, which points into item.text; a copy of the text would make
  // this difference meaningless.
  const std::size_t position = item.position + static_cast<std::size_t>(text.data() - item.text.data());
  failure.name_subject("rule item %d (%s) at position %zu", index + 1, field.name, position);
  return failure;
}
}  // namespace

RuleFailure read_rule_items(TimeZoneRule& rule, TextPiece items) {
  std::string_view rest = items.text;
  std::size_t position = items.position;
  for (int index = 0; index < 9; ++index) {
    const std::size_t comma = rest.find(',');
    // Without a comma the count is npos, and substr then takes all that is left as the last item.
    const std::string_view item = rest.substr(0, comma);
    if (RuleFailure failure = read_one_item(rule, index, {item, position})) return failure;
    if (comma == std::string_view::npos) return {};  // the reading ends early: the rest keep their defaults
    // A comma at the very end leaves an empty rest, which the next round reads as an empty item.
    rest.remove_prefix(comma + 1);
    position += comma + 1;
  }
  return {};
}

}  // namespace scd
