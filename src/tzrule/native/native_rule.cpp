/*
 * Turns a native text into a TimeZoneRule and, through read_native_schedule, into a schedule.
 * read_native_rule cuts the text at its first comma, gives the left part to read_zone_part and the
 * right part to read_rule_items, and checks the ranges last, on the record both have filled. The
 * two readers write into the one record passed in, which must hold the defaults beforehand, since
 * a field the text leaves out is not touched. The first failure ends the reading, and what was
 * stored before it stays in the record.
 */
#include "tzrule/native/native_rule.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/integer_text.hpp"
#include "tzrule/rule_grammar.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

namespace {
RuleFailure outside(const char* field, std::int64_t value, std::int64_t lowest, std::int64_t highest,
                    const char* meaning) {
  // Both ends belong to the range. The empty RuleFailure returned here tests false, which the
  // callers' if statements rely on.
  if (value >= lowest && value <= highest) return {};
  return RuleFailure::formatted("%s %lld is outside %lld to %lld (%s)", field, static_cast<long long>(value),
                                static_cast<long long>(lowest), static_cast<long long>(highest), meaning);
}

struct DateFields {
  const char* month;
  const char* day;
  const char* time;
};

RuleFailure check_date(const TransitionDate& date, const DateFields& names) {
  if (RuleFailure failure = outside(names.month, date.month, 1, 12, "a month")) return failure;
  if (date.week == 0) {
    if (RuleFailure failure = outside(names.day, date.day, 1, 31, "a day of the month, as the week selector is 0")) {
      return failure;
    }
  }
  // The item's range lets a time reach 2'147'483'647, so 86'400 is stored first and refused only
  // here.
  return outside(names.time, date.time, 0, 86'399, "seconds after midnight");
}
}  // namespace

RuleFailure check_native_ranges(const TimeZoneRule& rule) {
  if (RuleFailure failure = check_date(rule.start, {"START_MONTH", "START_DAY", "START_TIME"})) return failure;
  return check_date(rule.end, {"END_MONTH", "END_DAY", "END_TIME"});
}

// rule = zone [, items]
RuleFailure read_native_rule(TimeZoneRule& rule, std::string_view text) {
  // Without a comma find gives npos, and npos + 1 wraps to 0, which would send the whole text to
  // the item reader. Cut down to text.size(), it makes the text all zone part.
  const std::size_t comma = std::min(text.find(','), text.size());
  if (RuleFailure failure = read_zone_part(rule, text.substr(0, comma))) return failure;
  if (comma + 1 < text.size()) {
    // Positions count from 1: in EST5EDT,4 the comma has index 7, so the items start at index 8,
    // which is position 9.
    if (RuleFailure failure = read_rule_items(rule, {text.substr(comma + 1), comma + 2})) return failure;
  }
  return check_native_ranges(rule);
}

RuleFailure read_native_schedule(RuleReading& read, std::string_view text) {
  TimeZoneRule record = default_time_zone_rule;
  RuleFailure failure = read_native_rule(record, text);
  // The schedule is set from the record after a failure too, so a caller must look at the failure
  // before using it.
  read.schedule = schedule_of(record);
  return failure;
}

namespace {
constexpr std::size_t name_length = 3;
constexpr std::int32_t largest_offset_tenths = 999;  // 99.9 hours
constexpr std::int32_t seconds_per_tenth = 360;

// The offset in tenths of an hour, west of UTC positive, as the form writes
// it: the hours with their sign, the minutes' share cut toward zero to one
// decimal and signed as the hours ("-0:30" gives -0.5).
std::int32_t offset_tenths(const NativeOffset& offset) {
  // The division cuts: for -1:45, 45 * 10 / 60 is 7, so the sum is 17 tenths and the result -17,
  // which is 1 h 42 min. The sign is put on after the sum, so it holds for hours of 0 as well.
  const std::int32_t tenths = offset.tenths + offset.minutes * 10 / 60;
  return offset.negative ? -tenths : tenths;
}
}  // namespace

RuleFailure read_zone_part(TimeZoneRule& rule, std::string_view zone) {
  if (zone.size() < 2 * name_length) return {};
  // The names are handed on before the offset is read, so the return for an offset of another
  // shape below leaves only std_utc_offset as it was.
  fit_names(rule, zone.substr(0, name_length), zone.substr(zone.size() - name_length));
  const std::string_view offset_text = zone.substr(name_length, zone.size() - 2 * name_length);
  const std::optional<NativeOffset> offset = read_native_offset(offset_text);
  if (!offset || !offset->has_hours) return {};
  const std::int32_t tenths = offset_tenths(*offset);
  if (tenths > largest_offset_tenths || tenths < -largest_offset_tenths) {
    RuleFailure failure = RuleFailure::formatted("STD_OFFSET %.*s is beyond 99.9 hours with its minutes",
                                                 static_cast<int>(offset_text.size()), offset_text.data());
    // The zone part opens the rule text, so the offset, after three characters, starts at position
    // 4 of both.
    failure.position = name_length + 1;
    return failure;
  }
  // The form counts west as positive and the record counts east, hence the minus: EST5EDT gives 50
  // tenths and -18'000 seconds.
  rule.std_utc_offset = -tenths * seconds_per_tenth;
  return {};
}

namespace {
// The largest magnitude an item is read to: past it, the item lies outside
// every field's range, and reads as one more.
constexpr std::int64_t largest_item_magnitude = 2'147'483'647;

enum class ItemKind { month, week, day, time, shift };

struct ItemField {
  const char* name;
  ItemKind kind;
};

// The order is that of the items in the text. store_item and read_one_item also count on it:
// indexes 0 to 3 belong to the start, 4 to 7 to the end.
constexpr ItemField item_fields[9] = {
    {"START_MONTH", ItemKind::month}, {"START_WEEK", ItemKind::week}, {"START_DAY", ItemKind::day},
    {"START_TIME", ItemKind::time},   {"END_MONTH", ItemKind::month}, {"END_WEEK", ItemKind::week},
    {"END_DAY", ItemKind::day},       {"END_TIME", ItemKind::time},   {"SHIFT", ItemKind::shift},
};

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
    // The week item comes before its day, so the selector is already stored when the day is read;
    // an empty week item leaves the record's earlier selector to decide.
    case ItemKind::day: return week_selector == 0 ? Range{-9, 31} : Range{-9, 9};
    case ItemKind::time: return {0, 2'147'483'647};
  }
  return {0, 0};
}

// integer = [+|-] digits   (blanks already trimmed)
std::optional<std::int64_t> read_integer(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const IntegerText digits = read_integer_text(text, i, largest_item_magnitude);
  // A sign alone has no digits, and 3x or 3.5 leaves text behind them; neither is a whole number.
  if (digits.length == 0 || i + digits.length != text.size()) return std::nullopt;
  // 2'147'483'648 stands for every larger magnitude, so the message speaks of the range and not of
  // a bad number. It needs the 64-bit type.
  const std::int64_t magnitude = digits.too_large ? largest_item_magnitude + 1 : digits.value;
  return negative ? -magnitude : magnitude;
}

// Items 1 .. 4 are the start's, 5 .. 8 the end's, 9 the shift.
void store_item(TimeZoneRule& rule, int index, std::int64_t value) {
  TransitionDate& date = index < 4 ? rule.start : rule.end;
  // The casts lose nothing as long as the value has passed range_of for this index, as
  // read_one_item sees to.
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
  // The trimmed text is a view into the item, so the pointer difference is the number of blanks
  // dropped in front: " 0x" at position 13 is reported at 14.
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
    const std::string_view item = rest.substr(0, comma);
    if (RuleFailure failure = read_one_item(rule, index, {item, position})) return failure;
    if (comma == std::string_view::npos) return {};  // the reading ends early: the rest keep their defaults
    rest.remove_prefix(comma + 1);
    // Kept in step with rest: after the item "4" at position 9 the comma has index 1, so the next
    // item is at 11.
    position += comma + 1;
  }
  return {};
}

}  // namespace scd
