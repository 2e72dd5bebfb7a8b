#pragma once
// What the daemon asks of the operating system, and nothing more: the value of
// an environment variable, reading and setting the clock, a delay, and a
// zone's file from the tz database. The Linux implementation talks to the
// kernel; the simulated one keeps a virtual clock for the tests and for
// seasonal-clock-plan. All other code sees only this interface, and reaches
// the clock only through runtime/clock.hpp.

#include <cstdint>
#include <string_view>

#include "platform/wall_time.hpp"
#include "platform/zoneinfo_file.hpp"

namespace scd {

class Platform {
 public:
  virtual ~Platform() = default;

  // The NUL-terminated value of the variable, read where the environment
  // holds it, or nullptr when it is not set.
  virtual const char* environment_value(const char* name) = 0;

  // Each returns 0 on success, else the system's errno.
  virtual int read_clock(WallTime& now) = 0;
  virtual int set_clock(const WallTime& time) = 0;
  // Waits that many milliseconds; returns 0 at once for 0 or less.
  virtual int delay_milliseconds(std::int32_t milliseconds) = 0;

  // A zone's file, found only inside `directory` (see zoneinfo_file.hpp).
  virtual ZoneFile zoneinfo_file(const char* directory, std::string_view name) = 0;
};

}  // namespace scd
