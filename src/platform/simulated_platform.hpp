#pragma once
// A virtual clock for tests and for seasonal-clock-plan. Delays advance the
// clock at once; every delay and every setting of the clock is recorded, and
// a failure of reading or of setting the clock can be injected.

#include <map>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace scd {

class SimulatedPlatform final : public Platform {
 public:
  struct ClockSetting {
    WallTime before;  // the virtual clock when it was set
    WallTime after;   // the value it was set to
  };

  explicit SimulatedPlatform(WallTime start = {}) : clock_(start) {}

  const char* environment_value(const char* name) override;
  int read_clock(WallTime& now) override;
  int set_clock(const WallTime& time) override;
  int delay_milliseconds(std::int32_t milliseconds) override;
  ZoneFile zoneinfo_file(const char* directory, std::string_view name) override;

  // Test controls.
  void set_environment(const std::string& name, const std::string& value) { environment_[name] = value; }
  void fail_reads_with(int system_errno) { read_errno_ = system_errno; }
  void fail_sets_with(int system_errno) { set_errno_ = system_errno; }
  void fail_delays_with(int system_errno) { delay_errno_ = system_errno; }

  WallTime clock() const { return clock_; }
  int reads() const { return reads_; }
  const std::vector<std::int32_t>& delays() const { return delays_; }
  const std::vector<ClockSetting>& settings() const { return settings_; }
  void clear_records();

 private:
  WallTime clock_;
  std::map<std::string, std::string> environment_;
  int read_errno_ = 0;
  int set_errno_ = 0;
  int delay_errno_ = 0;
  int reads_ = 0;
  std::vector<std::int32_t> delays_;
  std::vector<ClockSetting> settings_;
};

}  // namespace scd
