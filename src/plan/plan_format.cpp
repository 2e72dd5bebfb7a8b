#include "plan/plan_format.hpp"

#include <array>
#include <charconv>
#include <cstring>

#include "calendar/civil_time.hpp"
#include "calendar/time_span.hpp"

namespace scd {

namespace {
constexpr char hex_digits[] = "0123456789abcdef";
constexpr std::string_view weekday_abbreviations[7] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};  // from 1970-01-01

// "00" .. "99", so that two digits take one look-up.
constexpr std::array<char, 200> two_digit_table = [] {
  std::array<char, 200> table{};
  for (std::size_t i = 0; i < 100; ++i) {
    table[2 * i] = static_cast<char>('0' + i / 10);
    table[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return table;
}();

// Writes two digits of 0 .. 99 at `to`, in one move.
void two_digits(char* to, int value) { std::memcpy(to, two_digit_table.data() + 2 * static_cast<std::size_t>(value), 2); }

// "-MM-DD HH:MM:SS" with ".mmm" when asked for, after a year: 15 or 19
// characters, written in place.
char* write_after_year(char* text, int month, int day, int second_of_day, int millisecond, bool milliseconds) {
  text[0] = '-';
  two_digits(text + 1, month);
  text[3] = '-';
  two_digits(text + 4, day);
  text[6] = ' ';
  const int minute_of_day = second_of_day / 60;
  two_digits(text + 7, minute_of_day / 60);
  text[9] = ':';
  two_digits(text + 10, minute_of_day % 60);
  text[12] = ':';
  two_digits(text + 13, second_of_day - minute_of_day * 60);
  if (!milliseconds) return text + 15;
  text[15] = '.';
  text[16] = static_cast<char>('0' + millisecond / 100);
  two_digits(text + 17, millisecond % 100);
  return text + 19;
}

// "YYYY-MM-DD HH:MM:SS" with ".mmm" when asked for; a year of 0 .. 9999.
char* write_fields(char* text, int year, int month, int day, int second_of_day, int millisecond, bool milliseconds) {
  two_digits(text, year / 100);
  two_digits(text + 2, year % 100);
  return write_after_year(text + 4, month, day, second_of_day, millisecond, milliseconds);
}

void put_count(OutputStream& out, std::int64_t value, const char* unit, bool& first) {
  if (value == 0) return;
  if (!first) out.put(' ');
  out.put_integer(value);
  out.put(unit);
  first = false;
}
}  // namespace

void put_clock(OutputStream& out, std::int64_t seconds, int hour_width, bool always_seconds) {
  const std::int64_t hours = seconds / 3600;
  if (hours >= 100) {
    out.put_integer(hours);
  } else {
    out.put_digits(static_cast<std::uint32_t>(hours), hours >= 10 ? 2 : hour_width);
  }
  out.put(':');
  out.put_digits(static_cast<std::uint32_t>(seconds / 60 % 60), 2);
  if (always_seconds || seconds % 60 != 0) {
    out.put(':');
    out.put_digits(static_cast<std::uint32_t>(seconds % 60), 2);
  }
}

char* write_wall_time(char* at, WallTime time, bool milliseconds) {
  const CivilTime r = civil_time_of(time);  // beyond -32767 .. 32767: the overflow condition
  const int second_of_day = r.hour * 3600 + r.minute * 60 + r.second;
  const int millisecond = r.nanosecond / 1'000'000;
  if (r.year >= 0 && r.year <= 9999) {
    return write_fields(at, static_cast<int>(r.year), r.month, r.day, second_of_day, millisecond, milliseconds);
  }
  at = std::to_chars(at, at + 6, r.year).ptr;
  return write_after_year(at, r.month, r.day, second_of_day, millisecond, milliseconds);
}

void put_wall_time(OutputStream& out, WallTime time, bool milliseconds) {
  char* at = out.room(longest_wall_time);
  out.wrote(static_cast<std::size_t>(write_wall_time(at, time, milliseconds) - at));
}

void put_utc_offset(OutputStream& out, std::int32_t seconds_east) {
  out.put(seconds_east < 0 ? "UTC-" : "UTC+");
  put_clock(out, seconds_east < 0 ? -std::int64_t{seconds_east} : seconds_east, 2, false);
}

void put_printable(OutputStream& out, std::string_view text) {
  for (const char character : text) {
    const auto c = static_cast<unsigned char>(character);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out.put(character);
    } else {
      out.put("\\x");
      out.put(hex_digits[c >> 4]);
      out.put(hex_digits[c & 0xf]);
    }
  }
}

void put_duration(OutputStream& out, std::int64_t seconds) { out.put(duration_text(seconds).data()); }

void put_shift(OutputStream& out, std::int32_t seconds) {
  out.put(seconds < 0 ? '-' : '+');
  const std::int64_t magnitude = seconds < 0 ? -std::int64_t{seconds} : seconds;
  if (magnitude % 3600 == 0) {
    out.put_integer(magnitude / 3600);
    out.put(" h");
  } else {
    put_clock(out, magnitude, 1, false);
  }
}

void put_shift_words(OutputStream& out, std::int32_t seconds) {
  if (seconds == 0) {
    out.put("0 s");
    return;
  }
  bool first = true;
  put_count(out, seconds / 3600, " h", first);
  put_count(out, seconds / 60 % 60, " min", first);
  put_count(out, seconds % 60, " s", first);
}

std::string_view weekday_abbreviation(std::int64_t days) {
  return weekday_abbreviations[static_cast<std::size_t>(((days % 7) + 7) % 7)];
}

}  // namespace scd
