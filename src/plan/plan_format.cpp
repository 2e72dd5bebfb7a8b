#include "plan/plan_format.hpp"

#include <array>
#include <cstring>

#include "runtime/civil_time.hpp"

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

// The calendar date of a day count, in integers alone (the civil-from-days
// method of H. Hinnant's date algorithms), for years of any size.
CivilDate date_of_day(std::int64_t days) {
  const std::int64_t z = days + 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t day_of_era = z - era * 146'097;                                                   // 0 .. 146'096
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;  // 0 .. 399
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // 0 .. 365
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;                                    // 0 .. 11, from March
  const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// "YYYY-MM-DD HH:MM:SS" with ".mmm" when asked for; a year of 0 .. 9999.
// Written in place: a copy from a buffer of our own would read back bytes
// just stored one by one, which stalls.
void put_fields(OutputStream& out, int year, int month, int day, int second_of_day, int millisecond, bool milliseconds) {
  char* text = out.room(23);
  two_digits(text, year / 100);
  two_digits(text + 2, year % 100);
  text[4] = '-';
  two_digits(text + 5, month);
  text[7] = '-';
  two_digits(text + 8, day);
  text[10] = ' ';
  const int minute_of_day = second_of_day / 60;
  two_digits(text + 11, minute_of_day / 60);
  text[13] = ':';
  two_digits(text + 14, minute_of_day % 60);
  text[16] = ':';
  two_digits(text + 17, second_of_day - minute_of_day * 60);
  if (!milliseconds) {
    out.wrote(19);
    return;
  }
  text[19] = '.';
  text[20] = static_cast<char>('0' + millisecond / 100);
  two_digits(text + 21, millisecond % 100);
  out.wrote(23);
}

void put_year(OutputStream& out, std::int64_t year) {
  if (year >= 0 && year <= 9999) {
    out.put_digits(static_cast<std::uint32_t>(year), 4);
  } else {
    out.put_integer(year);
  }
}

// hh:mm[:ss] of a count of seconds of 0 or more; the hours as many digits as
// they need, at least `hour_width`.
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

void put_count(OutputStream& out, std::int64_t value, const char* unit, bool& first) {
  if (value == 0) return;
  if (!first) out.put(' ');
  out.put_integer(value);
  out.put(unit);
  first = false;
}
}  // namespace

void put_wall_time(OutputStream& out, WallTime time, bool milliseconds) {
  const DaysAndSeconds split = split_days(time.seconds);
  const CivilDate date = date_of_day(split.days);
  if (date.year >= 0 && date.year <= 9999) {
    put_fields(out, static_cast<int>(date.year), date.month, date.day, split.second_of_day, time.nanoseconds / 1'000'000,
               milliseconds);
    return;
  }
  const ClockRecord r = break_down(time);
  put_year(out, r.year);
  out.put('-');
  out.put_digits(static_cast<std::uint32_t>(r.month), 2);
  out.put('-');
  out.put_digits(static_cast<std::uint32_t>(r.day), 2);
  out.put(' ');
  put_clock(out, std::int64_t{r.hours} * 3600 + std::int64_t{r.minutes} * 60 + r.seconds, 2, true);
  if (milliseconds) {
    out.put('.');
    out.put_digits(static_cast<std::uint32_t>(r.nanoseconds / 1'000'000), 3);
  }
}

void put_timestamp(OutputStream& out, const LocalTimestamp& stamp, bool milliseconds) {
  put_fields(out, stamp.year, stamp.month, stamp.day, stamp.hour * 3600 + stamp.minute * 60 + stamp.second,
             stamp.millisecond, milliseconds);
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

void put_duration(OutputStream& out, std::int64_t seconds) {
  if (seconds < 0) out.put('-');
  const std::int64_t magnitude = seconds < 0 ? -seconds : seconds;
  out.put_integer(magnitude / seconds_per_day);
  out.put(" d ");
  put_clock(out, magnitude % seconds_per_day, 2, true);
}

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
