/*
 * Sets the RTC from the system clock and puts the result into words for the log. The write path
 * reads the clock, breaks the following second into calendar fields and passes both to the
 * platform. An errno from the reading or the write goes to outcome_of, which returns it as a value
 * rather than raising.
 */
#include "clock/rtc_write.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/checked_arithmetic.hpp"
#include "calendar/civil_time.hpp"

namespace scd {

RtcTime rtc_time_of(std::int64_t second) {
  const CivilTime civil = civil_time_of(WallTime{second, 0});
  const std::int64_t days = split_days(second).days;
  RtcTime time;
  time.year = checked_narrow<int>(civil.year, "the RTC's year");
  time.month = civil.month;
  time.day = civil.day;
  time.hours = civil.hour;
  time.minutes = civil.minute;
  time.seconds = civil.second;
  time.weekday = weekday_of_days(days);
  // Counted from 0: 1996-10-27 is day 300.
  time.day_of_year = static_cast<int>(days - days_from_civil(civil.year, 1, 1));
  return time;
}

namespace {
RtcWrite outcome_of(int failure) {
  RtcWrite write;
  write.system_errno = failure;
  // On success outcome keeps its default, written.
  if (failure == 0) {
    std::snprintf(write.words.data(), write.words.size(), "RTC written");
  } else if (failure == ENOENT) {
    write.outcome = RtcWrite::Outcome::no_rtc;
    std::snprintf(write.words.data(), write.words.size(), "no RTC");
  } else {
    write.outcome = RtcWrite::Outcome::not_written;
    std::snprintf(write.words.data(), write.words.size(), "RTC not written: %s", std::strerror(failure));
  }
  return write;
}

int write_at_next_second(SystemClock& clock, Rtc& rtc) {
  WallTime now;
  if (const int failure = clock.read_clock(now); failure != 0) return failure;
  // At 10.25 s the target is 11, as second 10 has already begun.
  const auto next_second = checked_add<std::int64_t>(now.seconds, 1, "the RTC's second");
  return rtc.write_rtc_at(next_second, rtc_time_of(next_second));
}
}  // namespace

RtcWrite write_rtc_from_clock(SystemClock& clock, Rtc& rtc) { return outcome_of(write_at_next_second(clock, rtc)); }

}  // namespace scd
