#include "step/step_memory.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/operator_log.hpp"
#include "base/program_end.hpp"
#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"
#include "step/own_state_directory.hpp"
#include "transition/next_transition.hpp"

namespace scd {

namespace {
// An unwritten record is tried again a minute after the failure, then
// after twice as long each time, up to a day.
constexpr std::int64_t first_retry_seconds = 60;
constexpr std::int64_t last_retry_seconds = 86'400;
}  // namespace

// $STATE_DIRECTORY may name several directories, separated by colons.
std::string state_directory_of(Environment& environment, bool& named) {
  const char* value = environment.environment_value("STATE_DIRECTORY");
  named = value != nullptr && value[0] != '\0';
  if (!named) return default_state_directory;
  const std::string_view paths(value);
  return std::string(paths.substr(0, paths.find(':')));
}

namespace {

void set_aside(StateDirectory& state, LogSink& log, const std::string& directory, const char* why) {
  const int failure = state.set_aside_state_file(step_record_file, set_aside_record_file);
  if (failure != 0) {
    raise(ExitStatus::state_unusable, "the step record in %s is %s and cannot be set aside: %s", directory.c_str(), why,
          std::strerror(failure));
  }
  log_warning(log, "step record set aside: the record in %s was %s; it is kept as %s and no step is trusted to it",
              directory.c_str(), why, set_aside_record_file);
}

// Why a record whose step is under way is not of the rule's own transition
// at its instant (with the rule's own shift), else nullptr: only the rule's
// own step is ever made or completed from a record.
const char* step_not_the_rules(const TransitionSchedule& rule, const TransitionAt& step, char (&why)[192]) {
  const std::optional<TransitionAt> own = transition_at_instant(rule, step.instant);
  if (own == step) return nullptr;
  const auto at = timestamp_text(WallTime{step.instant, 0});
  if (!own) {
    std::snprintf(why, sizeof why, "under way for the %s at %.19s by %d s, where the rule has no transition",
                  transition_name(step.transition), at.data(), step.shift);
  } else {
    std::snprintf(why, sizeof why, "under way for the %s at %.19s by %d s, where the rule's own is the %s by %d s",
                  transition_name(step.transition), at.data(), step.shift, transition_name(own->transition),
                  own->shift);
  }
  return why;
}

// Why a step under way cannot be one this daemon began, else nullptr: it
// records a step as the clock reads the step's instant, and a restart finds
// the clock no earlier than that (less the shift, when the step went back)
// and at most one pause after the step (after the instant and the shift,
// when it went forward). A record further ahead of the clock, or
// older, was not written by its step: its boot's id and its offset are
// anyone's to read.
const char* step_far_from_clock(const TransitionAt& step, WallTime clock, char (&why)[192]) {
  const std::int64_t back = step.shift < 0 ? -std::int64_t{step.shift} : 0;
  const std::int64_t forward = step.shift > 0 ? std::int64_t{step.shift} : 0;
  const bool ahead = clock < WallTime{step.instant - back, 0};
  const bool older = clock > WallTime{step.instant + forward + seconds_per_day, 0};
  if (!ahead && !older) return nullptr;
  const auto at = timestamp_text(WallTime{step.instant, 0});
  const auto now = timestamp_text(clock);
  std::snprintf(why, sizeof why, "under way for the %s at %.19s while the clock reads %.19s, %s",
                transition_name(step.transition), at.data(), now.data(),
                ahead ? "before that step could be made" : "more than a day after that step");
  return why;
}

// A step under way not believed whose instant has passed: whether it was
// made cannot be told, so it is reported as in doubt, never caught up (a
// step made before a crash and caught up again would be made twice).
void report_unbelieved_missed(const TransitionAt& step, WallTime clock, LogSink& log) {
  if (clock < WallTime{step.instant, 0}) return;
  const auto at = timestamp_text(WallTime{step.instant, 0});
  const std::int32_t size = step.shift < 0 ? -step.shift : step.shift;
  log_warning(log,
              "transition in doubt: the %s at %.19s has passed, and the record set aside cannot say whether it was "
              "made; the clock may be off by %d s: check it (it is not made at start, not even with SCD_CATCH_UP=1)",
              transition_name(step.transition), at.data(), size);
}

std::string boot_id_of(StateDirectory& state, LogSink& log) {
  std::string id;
  int failure = state.boot_id(id);
  if (failure == 0 && !is_boot_id(id)) failure = EINVAL;
  if (failure != 0) {
    log_warning(
        log, "cannot read the boot's id: %s; a step cut short by a stop is reported at the next start, not completed",
        std::strerror(failure));
    return {};
  }
  return id;
}
}  // namespace

std::string claim_state_directory(Environment& environment, StateDirectory& state) {
  bool named = false;
  std::string path = state_directory_of(environment, named);
  StateDirectoryFound found;
  const int failure = state.open_state_directory(path.c_str(), found);
  const bool closed_by_owner = failure == EACCES && found.owner != found.process_user;
  if (failure == 0 || failure == EWOULDBLOCK || closed_by_owner) require_own_state_directory(path, found);
  if (failure == EWOULDBLOCK) raise_state_directory_held(path, found);
  if (failure == 0) return path;
  if (!named && failure == ENOENT) return {};  // no state directory: no record, as before
  raise(ExitStatus::state_unusable, "cannot use the state directory %s: %s", path.c_str(), std::strerror(failure));
}

StepMemory StepMemory::open(const TransitionSchedule& rule, Environment& environment, StateDirectory& state,
                            LogSink& log, WallTime reading) {
  StepMemory memory;
  memory.directory_ = claim_state_directory(environment, state);
  if (!memory.durable()) return memory;
  memory.boot_id_ = boot_id_of(state, log);
  memory.read_record(rule, state, log, reading);
  return memory;
}

void StepMemory::read_record(const TransitionSchedule& rule, StateDirectory& state, LogSink& log, WallTime clock) {
  std::string text;
  const int failure = state.read_state_file(step_record_file, text);
  if (failure == ENOENT) return;
  if (failure != 0) {
    set_aside(state, log, directory_, std::strerror(failure));
    return;
  }
  RecordReading reading = read_step_record(text, rule);
  if (reading.kind == RecordReading::Kind::malformed) {
    set_aside(state, log, directory_, "not a whole step record");
    return;
  }
  if (reading.record.phase == StepRecord::Phase::under_way) {
    char why[192];
    if (const char* not_the_rules = step_not_the_rules(rule, reading.record.step, why)) {
      set_aside(state, log, directory_, not_the_rules);
      return;
    }
    if (const char* far = step_far_from_clock(reading.record.step, clock, why)) {
      set_aside(state, log, directory_, far);
      report_unbelieved_missed(reading.record.step, clock, log);
      return;
    }
  }
  last_step_ = reading.record.step;
  rule_line_ = std::move(reading.rule_line);
  of_this_rule_ = reading.kind == RecordReading::Kind::valid;
  since_ = reading.since;
  record_ = reading.record;
  if (reading.record.phase == StepRecord::Phase::under_way) under_way_ = std::move(reading.record);
  if (!of_this_rule_) {
    const auto at = timestamp_text(WallTime{last_step_->instant, 0});
    log_information(log,
                    "step record of another rule in %s: its last step, the %s at %.19s, is kept so that it is not made "
                    "again; transitions missed since are not looked for",
                    directory_.c_str(), transition_name(last_step_->transition), at.data());
  }
}

std::optional<std::int64_t> StepMemory::barred_up_to(WallTime reading) const {
  if (set_back_seen_) return std::nullopt;
  return scd::barred_up_to(last_step_, reading);
}

std::int64_t StepMemory::counted_from() const {
  return since_ ? std::max(last_step_->instant, *since_) : last_step_->instant;
}

void StepMemory::follow_rule(const TransitionSchedule& rule, WallTime reading, StateDirectory& state, LogSink& log) {
  if (!last_step_) return;
  if (durable()) rule_line_ = step_rule_line(rule);
  of_this_rule_ = true;
  since_ = reading.seconds;
  write(record_, "a restart may take this rule's transitions since the last step as missed", state, log);
}

void StepMemory::report_set_back(WallTime reading, LogSink& log) {
  if (!last_step_ || set_back_seen_ || !set_back_since(*last_step_, reading)) return;
  set_back_seen_ = true;
  const auto now = timestamp_text(reading);
  const auto made_at = timestamp_text(WallTime{last_step_->instant, 0});
  log_warning(log,
              "the clock reads before the last step made, the %s at %.19s, by more than its shift (it reads %.19s): "
              "set back since; that step bars no transition, the next one from the reading is made",
              transition_name(last_step_->transition), made_at.data(), now.data());
}

void StepMemory::begin_step(const TransitionSchedule& rule, const TransitionAt& step, const ClockOffset& offset,
                            StateDirectory& state, LogSink& log) {
  last_step_ = step;
  if (durable()) rule_line_ = step_rule_line(rule);  // only a record needs it: the plan tool's steps stay fast
  of_this_rule_ = true;
  set_back_seen_ = false;
  since_.reset();
  under_way_.reset();
  doubt_ = nullptr;
  record_ = {StepRecord::Phase::under_way, step, boot_id_, offset};
  write(record_, "a restart within the hour could repeat this step", state, log);
}

void StepMemory::finish_step(StateDirectory& state, LogSink& log) {
  under_way_.reset();
  doubt_ = nullptr;
  if (!last_step_) return;
  record_ = {StepRecord::Phase::made, *last_step_, {}, {}};
  write(record_,
        "it does not show this step as made: a restart in this boot settles that by the clock, one after a reboot "
        "reports it",
        state, log);
}

void StepMemory::write(const StepRecord& record, const char* failure_note, StateDirectory& state, LogSink& log) {
  if (!durable()) return;
  std::string text = step_record_text(rule_line_, record, since_);
  if (const int failure = state.replace_state_file(step_record_file, text); failure != 0) {
    log_warning(log, "cannot write the step record in %s: %s; %s; it is written again once it can be",
                directory_.c_str(), std::strerror(failure), failure_note);
    unwritten_ = std::move(text);
    retry_seconds_ = first_retry_seconds;
    return;
  }
  unwritten_.clear();
}

void StepMemory::write_again(StateDirectory& state, LogSink& log) {
  if (unwritten_.empty()) return;
  if (state.replace_state_file(step_record_file, unwritten_) == 0) {
    unwritten_.clear();
    log_information(log, "step record written in %s, now that it can be", directory_.c_str());
    return;
  }
  retry_seconds_ = std::min(retry_seconds_ * 2, last_retry_seconds);
}

}  // namespace scd
