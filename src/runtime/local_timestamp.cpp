#include "runtime/local_timestamp.hpp"

#include <cinttypes>
#include <cstdio>

#include "runtime/civil_time.hpp"
#include "runtime/clock.hpp"
#include "runtime/conditions.hpp"

namespace scd {

namespace {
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

// Any year of the clock record: a step can carry the clock past 9999-12-31,
// and the step's report is made before the next pass ends on the year.
std::array<char, 32> timestamp_text(WallTime time) {
  const ClockRecord r = break_down(time);
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04" PRId64 "-%02d-%02d %02d:%02d:%02d.%03d", r.year, r.month, r.day,
                r.hours, r.minutes, r.seconds, static_cast<int>(r.nanoseconds / 1'000'000));
  return text;
}

}  // namespace scd
