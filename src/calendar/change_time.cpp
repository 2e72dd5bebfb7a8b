#include "calendar/change_time.hpp"

#include "runtime/conditions.hpp"

namespace scd {

namespace {
constexpr int CLOCK_FAILURE_CODE = 11;

// An hour outside the day carries into the date; shifts are at most nine
// hours, so one day either way suffices.
void carry_hours_into_date(ClockRecord& record) {
  if (record.hours >= 0 && record.hours <= 23) return;
  const int day_step = record.hours < 0 ? -1 : 1;
  const CivilDate date = civil_from_days(days_from_civil(record.year, record.month, record.day) + day_step);
  record.year = date.year;
  record.month = date.month;
  record.day = date.day;
  record.hours -= day_step * 24;
}
}  // namespace

ClockRecord shift_clock_record(ClockRecord record, std::int16_t shift) {
  // Each part is truncated toward zero, so it carries the sign of the shift.
  const int hours_part = shift / 3600;
  const int minutes_part = (shift % 3600) / 60;
  const int seconds_part = shift % 60;

  if (seconds_part != 0) {
    const int t = record.seconds + seconds_part;
    if (t < 0) {
      record.seconds = t + 60;
      if (record.minutes == 0) {
        record.minutes = 59;
        record.hours -= 1;
      } else {
        record.minutes -= 1;
      }
    } else if (t >= 60) {
      record.seconds = t - 60;
      record.minutes += 1;
      if (record.minutes == 60) {
        record.minutes = 0;
        record.hours += 1;
      }
    } else {
      record.seconds = t;
    }
  }
  if (minutes_part != 0) {
    const int t = record.minutes + minutes_part;
    if (t < 0) {
      record.minutes = t + 60;
      record.hours -= 1;
    } else if (t >= 60) {
      record.minutes = t - 60;
      record.hours += 1;
    } else {
      record.minutes = t;
    }
  }
  record.hours += hours_part;
  carry_hours_into_date(record);
  return record;
}

void CHANGE_TIME(Platform& platform, std::int16_t shift) {
  WallTime now;
  if (int failure = platform.read_clock(now); failure != 0) {
    raise_error_condition(CLOCK_FAILURE_CODE, "read the clock", failure);
  }
  const WallTime shifted = compose(shift_clock_record(break_down(now), shift));
  if (int failure = platform.set_clock(shifted); failure != 0) {
    raise_error_condition(CLOCK_FAILURE_CODE, "set the clock", failure);
  }
}

}  // namespace scd
