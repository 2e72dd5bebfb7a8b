#pragma once
// What the daemon knows of the steps it made: the last one, kept durably in
// its state directory when it has one ($STATE_DIRECTORY, the first path when
// it names several; else /var/lib/seasonal-clock-daemon when that exists),
// and in memory otherwise. The directory is locked for this process alone,
// so that a second daemon beside a running one ends at start instead of
// making every step twice.

#include <optional>
#include <string>

#include "platform/platform.hpp"
#include "step/step_record.hpp"
#include "transition/transition_at.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

constexpr const char* default_state_directory = "/var/lib/seasonal-clock-daemon";

// The state directory's path: the first of $STATE_DIRECTORY when it is set
// (`named`), else the default one, which need not exist.
std::string state_directory_of(Environment& environment, bool& named);

// Opens and locks the state directory, once it is found to be the daemon's
// own (own_state_directory.hpp): its path, or empty when there is none (no
// $STATE_DIRECTORY, and no default directory). One that is not the
// daemon's, that another process holds, or that $STATE_DIRECTORY names and
// cannot be opened raises the unusable state directory (status 13). The
// daemon claims it before it is confined, so that Landlock can leave it
// reachable; StepMemory::open claims it again (the same directory, held
// already) to read the record once confined.
std::string claim_state_directory(Environment& environment, StateDirectory& state);

class StepMemory {
 public:
  // Kept in memory only, as in seasonal-clock-plan.
  StepMemory() = default;

  // At start: finds and locks the state directory, reads the boot's id and
  // the record. A record of another rule keeps its step (and is reported);
  // one that is malformed or unreadable is set aside (renamed) and
  // reported, never trusted, and so is one whose step under way is not
  // this rule's own transition at its instant with its own shift (nothing
  // else may move the clock at a restart; a catch-up of listed changes
  // whose shifts add up to another cut short is among them), or whose
  // instant is more than its shift ahead of `reading` (the clock now) or
  // more than a day behind it (no step of this daemon's leaves such a
  // record: its boot id and offset are anyone's to read); such a step, when
  // its instant has passed, is reported as missed, never caught up. A
  // directory named by $STATE_DIRECTORY that
  // cannot be used, or one that another process holds, raises the
  // unusable state directory (status 13).
  static StepMemory open(const TransitionSchedule& rule, Environment& environment, StateDirectory& state, LogSink& log,
                         WallTime reading);

  // The last step begun: made, or only under way (cut short when the daemon
  // last stopped, or its RTC not written: complete_step in step.hpp). No
  // transition at or before it is made again while the clock reads within
  // one shift of it (barred_up_to in next_transition.hpp), until the clock
  // is seen set back further than that.
  const std::optional<TransitionAt>& last_step() const { return last_step_; }
  // What the last step bars from this reading, as next_transition's `made`:
  // nothing once the clock was seen set back across it, even when it reads
  // within one shift of it again (set right after a step made on a clock
  // set ahead, say): the clock then comes to that instant anew.
  std::optional<std::int64_t> barred_up_to(WallTime reading) const;
  // Notes, and reports once, a clock set back since the last step.
  void report_set_back(WallTime reading, LogSink& log);
  // Whether the last step is of this rule (false for a record of another
  // rule read at start): only then are the transitions since it missed ones.
  bool of_this_rule() const { return of_this_rule_; }
  // The reading after which this rule's transitions are the daemon's to
  // make (missed_steps counts from it): its last step's instant, or where it
  // took this rule, when later (its zone's file changed since).
  std::int64_t counted_from() const;
  // The daemon now serves `rule` (its zone's file changed): the record
  // becomes this rule's from `reading` on, its step kept, so that the
  // transitions that passed while another rule was served are not taken as
  // missed by a later start (that rule's own, when it comes back).
  void follow_rule(const TransitionSchedule& rule, WallTime reading, StateDirectory& state, LogSink& log);
  // The record read at start, when it said its step was under way and that
  // is not settled yet.
  const std::optional<StepRecord>& under_way() const { return under_way_; }
  // This boot's id; empty when it could not be read or there is no record.
  const std::string& boot_id() const { return boot_id_; }
  bool durable() const { return !directory_.empty(); }
  const std::string& directory() const { return directory_; }

  // What stays in doubt about the last step, for the service manager's
  // status line ("under way before a reboot, not known whether made"), or
  // nullptr. Set at start when a step under way cannot be settled; the next
  // step clears it.
  const char* doubt() const { return doubt_; }
  void set_doubt(const char* doubt) {
    doubt_ = doubt;
    under_way_.reset();
  }

  // Before a step: records it under way, with this boot's id and `offset`
  // (the clock's, read just before the step), so that a restart can tell
  // whether the step was made. A record that cannot be written is reported;
  // the step is made all the same (the clock must not stay wrong for
  // months), so only a restart right after it could repeat it.
  void begin_step(const TransitionSchedule& rule, const TransitionAt& step, const ClockOffset& offset,
                  StateDirectory& state, LogSink& log);
  // After the step and the RTC write: records the last step made, for the
  // rule it was made by.
  void finish_step(StateDirectory& state, LogSink& log);

  // A record that could not be written (a full or read-only disk) is
  // written again until it is, so that a restart once the disk is back
  // does not take the step for one to come, or for one missed.
  bool record_unwritten() const { return !unwritten_.empty(); }
  // The seconds to wait before the next try: a minute after the failure,
  // doubling with each try up to a day.
  std::int64_t retry_in() const { return retry_seconds_; }
  // Tries again, when unwritten; reported once written.
  void write_again(StateDirectory& state, LogSink& log);

 private:
  // The record in the open state directory: taken, set aside, or none.
  void read_record(const TransitionSchedule& rule, StateDirectory& state, LogSink& log, WallTime clock);
  // Writes `record` as the record of the last step, with since_.
  void write(const StepRecord& record, const char* failure_note, StateDirectory& state, LogSink& log);

  std::string directory_;  // empty: no durable record
  std::string boot_id_;
  std::string rule_line_;  // the record's rule line for the last step
  std::optional<TransitionAt> last_step_;
  StepRecord record_;                  // as last written or read
  std::optional<std::int64_t> since_;  // the record's "since", when it has one
  std::optional<StepRecord> under_way_;
  bool of_this_rule_ = true;
  bool set_back_seen_ = false;  // since the last step
  const char* doubt_ = nullptr;
  std::string unwritten_;  // the record's text not written yet, or empty
  std::int64_t retry_seconds_ = 0;
};

}  // namespace scd
