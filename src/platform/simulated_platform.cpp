/*
 * Keeps a clock in memory that reads, settings and delays share, so the machine's own clock is
 * neither read nor moved. An injected error number is returned before the clock or a record
 * changes, though a failed read still counts.
 */
#include "platform/simulated_platform.hpp"

namespace scd {

const char* SimulatedPlatform::environment_value(const char* name) {
  auto found = environment_.find(name);
  return found == environment_.end() ? nullptr : found->second.c_str();
}

int SimulatedPlatform::read_clock(WallTime& now) {
  ++reads_;
  if (read_errno_ != 0) return read_errno_;
  now = clock_;
  return 0;
}

int SimulatedPlatform::set_clock(const WallTime& time) {
  if (set_errno_ != 0) return set_errno_;
  // Recorded before the assignment, while clock_ still holds the old time.
  settings_.push_back({clock_, time});
  clock_ = time;
  return 0;
}

int SimulatedPlatform::delay_milliseconds(std::int32_t milliseconds) {
  if (delay_errno_ != 0) return delay_errno_;
  delays_.push_back(milliseconds);
  if (milliseconds <= 0) return 0;
  // A delay of 0 or less is recorded but moves nothing. 1,500 ms from 10.7 s carries:
  // 1'200'000'000 ns, so 12 s and 200'000'000 ns.
  std::int64_t nanoseconds = clock_.nanoseconds + static_cast<std::int64_t>(milliseconds % 1000) * 1'000'000;
  clock_.seconds += milliseconds / 1000 + nanoseconds / 1'000'000'000;
  clock_.nanoseconds = static_cast<std::int32_t>(nanoseconds % 1'000'000'000);
  return 0;
}

// Only the clock is simulated: zone files come from the file system.
ZoneFile SimulatedPlatform::zoneinfo_file(const char* directory, std::string_view name) {
  return read_zoneinfo_file(directory, name);
}

void SimulatedPlatform::clear_records() {
  reads_ = 0;
  delays_.clear();
  settings_.clear();
}

}  // namespace scd
