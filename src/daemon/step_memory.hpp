#pragma once
// What the daemon knows of the steps it made: the last one, kept durably in
// its state directory when it has one ($STATE_DIRECTORY, the first path when
// it names several; else /var/lib/seasonal-clock-daemon when that exists),
// and in memory otherwise. The directory is locked for this process alone,
// so that a second daemon beside a running one ends at start instead of
// making every step twice.

#include <optional>
#include <string>

#include "daemon/step_record.hpp"
#include "platform/platform.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

constexpr const char* default_state_directory = "/var/lib/seasonal-clock-daemon";

class StepMemory {
 public:
  // Kept in memory only, as in seasonal-clock-plan.
  StepMemory() = default;

  // At start: finds and locks the state directory and reads the record. A
  // record that is malformed or of another rule is set aside (renamed) and
  // reported, never trusted. A directory named by $STATE_DIRECTORY that
  // cannot be used, or one that another process holds, raises the
  // state-unusable condition.
  static StepMemory open(const TimeZoneRule& rule, Platform& platform);

  const std::optional<MadeStep>& last_made() const { return last_made_; }
  std::optional<std::int64_t> last_made_instant() const;
  bool durable() const { return !directory_.empty(); }
  const std::string& directory() const { return directory_; }

  // Records a step before it is made, so that a crash right after the step
  // cannot have it made again. A record that cannot be written is reported;
  // the step is made all the same (the clock must not stay wrong for
  // months), so only a restart right after it could repeat it.
  void remember(const TimeZoneRule& rule, const MadeStep& step, Platform& platform);

 private:
  std::string directory_;  // empty: no durable record
  std::optional<MadeStep> last_made_;
};

}  // namespace scd
