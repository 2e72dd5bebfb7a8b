#include "runtime/local_timestamp.hpp"

#include "runtime/civil_time.hpp"
#include "runtime/clock.hpp"
#include "runtime/conditions.hpp"

namespace scd {

namespace {
// Day numbers count from a point far enough back that every date of years 0
// to 9999, and days a few weeks outside their month, stay positive.
constexpr std::int64_t day_number_of_1970_01_01 = 1'000'000;

// A zero-filled field of fixed width; fields hold non-negative values that fit.
char* put_digits(char* at, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return at + width;
}

LocalTimestamp from_record(const ClockRecord& record) {
  if (record.year < 0 || record.year > 9999) raise_overflow_condition("the four-digit year of a timestamp");
  return {static_cast<std::int16_t>(record.year),  static_cast<std::int8_t>(record.month),
          static_cast<std::int8_t>(record.day),    static_cast<std::int8_t>(record.hours),
          static_cast<std::int8_t>(record.minutes), static_cast<std::int8_t>(record.seconds),
          static_cast<std::int16_t>(record.nanoseconds / 1'000'000)};
}
}  // namespace

LocalTimestamp timestamp_of(WallTime time) { return from_record(break_down(time)); }

LocalTimestamp local_timestamp(Platform& platform) { return timestamp_of(read_clock(platform)); }

DayNumber day_number(std::int32_t year, std::int32_t month, std::int32_t day) {
  return static_cast<DayNumber>(days_from_civil(year, month, day) + day_number_of_1970_01_01);
}

DayNumber day_number(const LocalTimestamp& stamp) { return day_number(stamp.year, stamp.month, stamp.day); }

LocalTimestamp timestamp_at(DayNumber day, std::int32_t second_of_day) {
  const std::int64_t days = static_cast<std::int64_t>(day) - day_number_of_1970_01_01;
  return from_record(break_down({days * seconds_per_day + second_of_day, 0}));
}

std::array<char, 24> timestamp_text(const LocalTimestamp& s) {
  const int fields[7] = {s.year, s.month, s.day, s.hour, s.minute, s.second, s.millisecond};
  constexpr int widths[7] = {4, 2, 2, 2, 2, 2, 3};
  constexpr char separators[7] = "-- ::.";
  std::array<char, 24> text{};
  char* at = text.data();
  for (int i = 0; i < 7; ++i) {
    at = put_digits(at, fields[i], widths[i]);
    if (i < 6) *at++ = separators[i];
  }
  return text;
}

}  // namespace scd
