#include "calendar/change_time.hpp"

#include "runtime/clock.hpp"

namespace scd {

ClockRecord shift_clock_record(ClockRecord record, std::int32_t shift) {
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
  return record;
}

ClockStep change_time(Platform& platform, std::int32_t shift) {
  ClockStep step;
  step.before = read_clock(platform);
  step.after = compose(shift_clock_record(break_down(step.before), shift));
  // The kernel adds the difference in one call, so no time passes between a
  // reading and a setting; where it cannot, the clock is read and set.
  const std::int64_t difference_ns = (step.after.seconds - step.before.seconds) * 1'000'000'000 +
                                     (step.after.nanoseconds - step.before.nanoseconds);
  if (step_clock(platform, difference_ns) == StepOutcome::not_supported) {
    step.before = read_clock(platform);
    step.after = compose(shift_clock_record(break_down(step.before), shift));
    set_clock(platform, step.after);
  }
  return step;
}

}  // namespace scd
