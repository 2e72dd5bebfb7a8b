#pragma once
// The clock service: the only way the rest of the program reads or sets the
// clock or waits, through the platform's SystemClock alone. Each call here
// that the system refuses raises a clock failure (status 11) with the
// system's reason, so no caller can go on, and no clock is stepped, after a
// failed read, set or wait. The RTC's write after a step is the one call of
// clock/ that does not raise (rtc_write.hpp): the clock has moved by then,
// so its failure comes back as an RtcWrite for the step to record and log.

#include <cstdint>

#include "platform/platform.hpp"

namespace scd {

// The largest delay one call accepts: 2'147'483 whole seconds.
constexpr std::int32_t longest_delay_milliseconds = 2'147'483'000;

WallTime read_clock(SystemClock& clock);

void set_clock(SystemClock& clock, const WallTime& time);

// CLOCK_REALTIME minus CLOCK_BOOTTIME now (calendar/wall_time.hpp, ClockOffset).
ClockOffset read_clock_offset(SystemClock& clock);

// Moves the clock by `nanoseconds` in one kernel call, or says that the
// system cannot (then read and set instead).
enum class StepOutcome : std::uint8_t { stepped, not_supported };
StepOutcome step_clock(SystemClock& clock, std::int64_t nanoseconds);

struct ClockStep {
  WallTime before;  // the clock as read just before the step
  WallTime after;   // before + the shift, to the nanosecond
};

// Moves the clock by exactly `shift` seconds (positive moves it forward): in
// one step of the kernel by the shift, so no time is lost between a reading
// and a setting; where the kernel cannot, the clock is read and set to that
// reading plus the shift. A failed read or set raises a clock failure
// (status 11); nothing is set after a failed read.
ClockStep change_time(SystemClock& clock, std::int32_t shift);

// Raises a clock failure (status 11) at once when this process may not set the
// clock, rather than months later at the first transition.
void check_clock_settable(SystemClock& clock);

// Sleeps that many milliseconds of boot time; 0 or less returns at once.
// More than longest_delay_milliseconds raises an overflow (status 12).
void delay(SystemClock& clock, std::int32_t milliseconds);

// Waits until the clock reads `deadline`, or until anyone sets the clock or
// the followed zone file changes (SystemClock::wait_for_clock).
WaitEnd wait_for_clock(SystemClock& clock, const WallTime& deadline);

}  // namespace scd
