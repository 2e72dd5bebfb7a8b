/*
 * Reads the small parts of rule texts, each from a shared cursor that moves past what was taken.
 * Larger productions call smaller ones in the order the text is written, and the first part that
 * does not fit makes the whole production give nothing. Digit runs are taken whole before they are
 * judged, so a number too large is never split into a smaller one and a rest. Some bounds are
 * checked while reading, while those of offsets and times wait for seconds_of.
 */
#include "tzrule/rule_grammar.hpp"

namespace scd {

namespace {
constexpr std::size_t shortest_name = 3;
// Past this an offset's parts are read as too large, which no reader takes.
constexpr std::int64_t largest_hms_part = 2'147'483'647;

bool is_quoted_name_char(char c) { return is_alpha(c) || is_digit(c) || c == '+' || c == '-'; }

// hms_part = digits
std::optional<std::int64_t> read_hms_part(TextCursor& cursor, std::size_t* digits = nullptr) {
  // The bound also fits an int64 with much room, so seconds_of can compare such values before it
  // multiplies.
  const IntegerText number = cursor.take_digits(largest_hms_part);
  if (number.length == 0 || number.too_large) return std::nullopt;
  if (digits != nullptr) *digits = number.length;
  return number.value;
}

// The day of a Julian date of the year: J60 is 1 March in every year.
constexpr std::uint16_t largest_julian_day = 365;
constexpr std::uint16_t largest_zero_based_day = 365;
}  // namespace

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Leading zeros are accepted, as the bound is on the value and not on the number of digits.
std::optional<std::int32_t> read_number(TextCursor& cursor, std::int32_t largest) {
  const IntegerText number = cursor.take_digits(largest);
  if (number.length == 0 || number.too_large) return std::nullopt;
  return static_cast<std::int32_t>(number.value);
}

std::optional<std::string_view> read_name(TextCursor& cursor) {
  const std::size_t from = cursor.offset();
  const bool quoted = cursor.take('<');
  const std::size_t first = cursor.offset();
  while (quoted ? is_quoted_name_char(cursor.peek()) : is_alpha(cursor.peek())) cursor.advance();
  // Only the characters inside the brackets count: <+03> has three and passes, <+3> has two and
  // does not.
  if (cursor.offset() - first < shortest_name) return std::nullopt;
  if (quoted && !cursor.take('>')) return std::nullopt;
  // Measured from before the '<', so the brackets belong to the result; unquoted takes them off.
  return cursor.since(from);
}

std::optional<std::string_view> read_quoted(TextCursor& cursor) {
  const std::size_t from = cursor.offset();
  if (!cursor.take('<')) return std::nullopt;
  while (!cursor.at_end() && cursor.peek() != '>') cursor.advance();
  // Fails when the text ended before a '>' was found.
  if (!cursor.take('>')) return std::nullopt;
  return cursor.since(from);
}

std::string_view unquoted(std::string_view written_name) {
  // Expects a name as read_name or read_quoted gives it, where a leading '<' implies a closing
  // '>'. A single character is returned unchanged.
  if (written_name.size() >= 2 && written_name.front() == '<') return written_name.substr(1, written_name.size() - 2);
  return written_name;
}

std::optional<HmsText> read_offset(TextCursor& cursor) {
  HmsText hms;
  // The sign is kept apart from the numbers, so that -0:30 does not lose it with hours of 0.
  hms.negative = cursor.peek() == '-';
  hms.has_sign = hms.negative || cursor.peek() == '+';
  if (hms.has_sign) cursor.advance();
  const std::optional<std::int64_t> hours = read_hms_part(cursor, &hms.hour_digits);
  if (!hours) return std::nullopt;
  hms.hours = *hours;
  // Without a colon the offset ends here and the cursor stays on what follows, such as the E of
  // 5EDT. After a colon digits must come, so "5:" gives nothing.
  if (!cursor.take(':')) return hms;
  hms.has_colon = true;
  const std::optional<std::int64_t> minutes = read_hms_part(cursor);
  if (!minutes) return std::nullopt;
  hms.minutes = *minutes;
  if (!cursor.take(':')) return hms;
  const std::optional<std::int64_t> seconds = read_hms_part(cursor);
  if (!seconds) return std::nullopt;
  hms.seconds = *seconds;
  return hms;
}

std::optional<std::int32_t> seconds_of(const HmsText& hms, std::int32_t largest_hours) {
  // Checked before the sum is narrowed to 32 bits. The hour limit does not cover the minutes and
  // seconds: with 167 hours, 167:59:59 passes and gives 604'799.
  if (hms.hours > largest_hours || hms.minutes > 59 || hms.seconds > 59) return std::nullopt;
  const auto seconds = static_cast<std::int32_t>(hms.hours * 3600 + hms.minutes * 60 + hms.seconds);
  // The sign applies to the whole sum: -5:45 is -(18'000 + 2'700) = -20'700.
  return hms.negative ? -seconds : seconds;
}

std::optional<PosixDate> read_date(TextCursor& cursor) {
  PosixDate date;
  if (cursor.take('J')) {
    const std::optional<std::int32_t> day = read_number(cursor, largest_julian_day);
    // read_number bounds only from above, so J0 has to be refused here.
    if (!day || *day < 1) return std::nullopt;
    date.kind = PosixDate::Kind::julian_day;
    date.day_of_year = static_cast<std::uint16_t>(*day);
    return date;
  }
  if (is_digit(cursor.peek())) {
    const std::optional<std::int32_t> day = read_number(cursor, largest_zero_based_day);
    if (!day) return std::nullopt;
    date.kind = PosixDate::Kind::zero_based_day;
    date.day_of_year = static_cast<std::uint16_t>(*day);
    return date;
  }
  // From here on the kind keeps its default, month_week_day.
  if (!cursor.take('M')) return std::nullopt;
  const std::optional<std::int32_t> month = read_number(cursor, 12);
  if (!month || *month < 1 || !cursor.take('.')) return std::nullopt;
  const std::optional<std::int32_t> week = read_number(cursor, 5);
  if (!week || *week < 1 || !cursor.take('.')) return std::nullopt;
  const std::optional<std::int32_t> weekday = read_number(cursor, 6);
  // Needs no lower test, since 0 is Sunday. A '/' and time after the date are left for the caller.
  if (!weekday) return std::nullopt;
  date.month = static_cast<std::uint8_t>(*month);
  date.week = static_cast<std::uint8_t>(*week);
  date.weekday = static_cast<std::uint8_t>(*weekday);
  return date;
}

std::optional<NativeOffset> read_native_offset(std::string_view text) {
  NativeOffset offset;
  // Tested before trimming: an empty text means no offset was written, whereas one of blanks only
  // has no digits and gives nothing.
  if (text.empty()) {
    offset.has_hours = false;
    return offset;
  }
  text = trim_blanks(text);
  TextCursor cursor(text);
  offset.negative = cursor.peek() == '-';
  if (offset.negative || cursor.peek() == '+') cursor.advance();
  const IntegerText hours = cursor.take_digits(99);
  // The length is tested and not just the value, so 005 is refused; two digits also keep the hours
  // within 99.
  if (hours.length < 1 || hours.length > 2) return std::nullopt;
  offset.tenths = static_cast<std::int32_t>(hours.value) * 10;
  if (cursor.take('.')) {
    const IntegerText tenths = cursor.take_digits(0);  // only the first digit counts: cut toward zero
    if (tenths.length == 0) return std::nullopt;
    // The value of the run is ignored and its first digit is read from the text again: 5.59 gives
    // 50 + 5 = 55 tenths.
    offset.tenths += text[cursor.offset() - tenths.length] - '0';
  }
  if (cursor.take(':')) {
    const IntegerText minutes = cursor.take_digits(99);
    if (minutes.length != 2) return std::nullopt;
    offset.minutes = static_cast<std::int32_t>(minutes.value);
  }
  // Unlike the cursor productions this one must use up the whole text, so 5:30:00 gives nothing.
  if (!cursor.at_end()) return std::nullopt;
  return offset;
}

}  // namespace scd
