#pragma once
// Setting the battery-backed clock from the system clock: the RTC counts
// whole seconds from the moment it is set, so it is set at the next whole
// second of the clock, to that second, broken down by the civil calendar.

#include <array>
#include <cstdint>

#include "platform/platform.hpp"
#include "platform/rtc_time.hpp"

namespace scd {

// The RTC's fields for the clock's second `second` (a count of WallTime).
RtcTime rtc_time_of(std::int64_t second);

// What became of a write of the RTC. A failed one does not end the program
// (the clock has moved by then): the step stays recorded under way.
struct RtcWrite {
  enum class Outcome : std::uint8_t { written, no_rtc, not_written };
  Outcome outcome = Outcome::written;
  int system_errno = 0;  // why it was not written (ENOENT: no RTC), else 0
  // As the step's log line tells it: "RTC written", "no RTC", or
  // "RTC not written: " and the system's reason.
  std::array<char, 96> words{};
};

// Reads the clock, waits for its next whole second and sets the RTC to it.
RtcWrite write_rtc_from_clock(SystemClock& clock, Rtc& rtc);

}  // namespace scd
