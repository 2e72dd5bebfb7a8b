/*
 * Writes wall times as text and reads them back. The pointer writers return the end of what they
 * wrote, so each call continues where the last one stopped; they check no room and add no
 * terminator, which timestamp_text does for its own array. The reader tests length and separators
 * first, then digits, then ranges, and gives nothing as soon as one of these stages fails.
 */
#include "calendar/local_timestamp.hpp"

#include <charconv>
#include <cstring>

#include "base/integer_text.hpp"
#include "calendar/civil_time.hpp"

namespace scd {

namespace {
// "00" .. "99", so that two digits take one look-up.
constexpr std::array<char, 200> two_digit_table = [] {
  std::array<char, 200> table{};
  // Entry i takes bytes 2i and 2i + 1: 47 puts '4' at 94 and '7' at 95.
  for (std::size_t i = 0; i < 100; ++i) {
    table[2 * i] = static_cast<char>('0' + i / 10);
    table[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return table;
}();

// Two digits of 0 .. 99 at `to`, in one move.
char* two_digits(char* to, std::uint32_t value) {
  // A value above 99 would read past the table, so callers reduce or bound it first.
  std::memcpy(to, two_digit_table.data() + 2 * std::size_t{value}, 2);
  return to + 2;
}

// "-MM-DD HH:MM:SS" with ".mmm" when asked for, after a year.
char* write_after_year(char* text, const CivilTime& t, bool milliseconds) {
  text[0] = '-';
  two_digits(text + 1, static_cast<std::uint32_t>(t.month));
  text[3] = '-';
  two_digits(text + 4, static_cast<std::uint32_t>(t.day));
  text[6] = ' ';
  text = write_time_of_day(text + 7, t.hour * 3600 + t.minute * 60 + t.second);
  if (!milliseconds) return text;
  *text++ = '.';
  return write_digits(text, static_cast<std::uint32_t>(t.nanosecond / 1'000'000), 3);
}
}  // namespace

char* write_digits(char* at, std::uint32_t value, int width) {
  char* const end = at + width;
  char* to = end;
  // Filled from the right in pairs; an odd width leaves one leading digit. For 250 at width 3,
  // "50" goes in first, then '2'.
  while (to - at >= 2) {
    to -= 2;
    two_digits(to, value % 100);
    value /= 100;
  }
  if (to != at) *at = static_cast<char>('0' + value % 10);
  return end;
}

char* write_time_of_day(char* at, std::int32_t second_of_day) {
  const auto seconds = static_cast<std::uint32_t>(second_of_day);
  const std::uint32_t minute_of_day = seconds / 60;
  at = two_digits(at, minute_of_day / 60);
  *at++ = ':';
  at = two_digits(at, minute_of_day % 60);
  *at++ = ':';
  return two_digits(at, seconds - minute_of_day * 60);
}

char* write_timestamp(char* at, WallTime time, bool milliseconds) {
  const CivilTime t = civil_time_of(time);  // beyond -32767 .. 32767: an overflow (status 12)
  if (t.year >= 0 && t.year <= 9999) {
    at = write_digits(at, static_cast<std::uint32_t>(t.year), 4);
  } else {
    // Six characters hold a sign and five digits, the longest year civil_time_of returns.
    at = std::to_chars(at, at + 6, t.year).ptr;
  }
  return write_after_year(at, t, milliseconds);
}

std::array<char, longest_timestamp> timestamp_text(WallTime time) {
  std::array<char, longest_timestamp> text{};
  *write_timestamp(text.data(), time, true) = '\0';
  return text;
}

std::optional<WallTime> read_local_time_text(std::string_view text) {
  // The fixed positions indexed below exist only because of this length test.
  if (text.size() != 19 && text.size() != 23) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto year = read_fixed_digits(text, 0, 4);
  const auto month = read_fixed_digits(text, 5, 2);
  const auto day = read_fixed_digits(text, 8, 2);
  const auto hour = read_fixed_digits(text, 11, 2);
  const auto minute = read_fixed_digits(text, 14, 2);
  const auto second = read_fixed_digits(text, 17, 2);
  // Starts at 0 so that a text without a fraction passes the test for missing parts.
  std::optional<int> millisecond = 0;
  if (text.size() == 23) millisecond = text[19] == '.' ? read_fixed_digits(text, 20, 3) : std::nullopt;
  if (!year || !month || !day || !hour || !minute || !second || !millisecond) return std::nullopt;
  // The month is tested before days_in_month, which needs 1 .. 12. Four digits cannot exceed 9999,
  // so the year needs only its lower bound.
  if (*year < first_clock_year || *month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month) ||
      *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  WallTime time = wall_time_of({*year, *month, *day, *hour, *minute, *second, 0});
  time.nanoseconds = *millisecond * 1'000'000;
  return time;
}

}  // namespace scd
