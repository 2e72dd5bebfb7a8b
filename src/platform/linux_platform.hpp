#pragma once
// The real thing: CLOCK_REALTIME read and set as local wall time, and delays
// on CLOCK_BOOTTIME with an absolute deadline, so that a delay counts time
// spent suspended, is not moved by changes of the clock, and never ends early.

#include "platform/platform.hpp"

namespace scd {

class LinuxPlatform final : public Platform {
 public:
  const char* environment_value(const char* name) override;
  int read_clock(WallTime& now) override;
  int set_clock(const WallTime& time) override;
  int delay_milliseconds(std::int32_t milliseconds) override;
  ZoneFile zoneinfo_file(const char* directory, std::string_view name) override;
};

}  // namespace scd
