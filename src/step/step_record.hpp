#pragma once
// The record of the last step the daemon made, kept in its state directory
// so that no transition is ever made twice, whatever restarts, crashes,
// `kill -9` or reboots happen around it. Three lines, the rule's nine items
// and the step: the transition, its instant on the local clock and its shift.
// It is written twice for each step. Before the step it says the step is
// under way, with the boot's id and the clock's offset from the boot clock
// (CLOCK_REALTIME minus CLOCK_BOOTTIME) read just before it:
//
//   seasonal-clock-daemon step record 2
//   rule 4,1,0,3600,10,-1,0,7200,3600
//   under way end 1996-10-27 02:00:00 shift -3600 boot 5f0f1f5e-6d3c-4be1-9a52-0d7bb0e4c3a1 offset 846381599.873000000
//
// and after the step and the RTC write, that it was made:
//
//   made end 1996-10-27 02:00:00 shift -3600
//
// A rule read from a zone name whose file holds offset changes before its
// footer adds how many it holds and their digest, with the instant up to
// which they hold (listed_changes.hpp): the same from the zone's fat file
// and its slim one. "-" stands for the nine items of a zone with no yearly
// rule after its changes:
//
//   rule 3,-1,0,7200,10,-1,0,10800,3600 listed 59 0b627ab4a9eda32e      Europe/Berlin (tz 2025b)
//   rule - listed 196 340db47772fd114e                                  Africa/Casablanca (tz 2025b)
//
// The rule line ends with " since " and a reading of the clock when the
// daemon took this rule after the step (its zone's file changed): the
// record counts the rule's transitions from then on, and its step still
// bars what it bars:
//
//   rule 3,-1,0,7200,10,-1,0,10800,3600 since 2027-04-10 12:00:00
//
//   rule  = "rule " items [" listed " count " " digest] [" since " stamp] "\n"
//   items = "-" | nine integers separated by ","; digest = 16 hex digits, a-f
//   step  = "made " transition "\n" | "under way " transition " boot " boot " offset " offset "\n"
//   transition = ("start" | "end") " " stamp " shift " ["-"] digits; stamp = YYYY-MM-DD HH:MM:SS
//   boot  = "-" (not known) | 1 to 64 letters, digits and "-"; offset = ["-"] digits "." nine digits
//
// A record is of its rule by the nine items and the listed changes (the
// names and offset do not move the clock). Its step stays the last one made
// whatever the rule; what a record of another rule says nothing about is
// which of this rule's transitions passed since. Records of format 1 (the
// step line "made end 1996-10-27 02:00:00", no shift) still read, as made
// with shift 0: a made step's shift is never acted on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "transition/transition_at.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

struct StepRecord {
  enum class Phase : std::uint8_t { under_way, made };
  Phase phase = Phase::made;
  TransitionAt step{};
  std::string boot;    // under way: the boot's id, empty when it was not known
  ClockOffset offset;  // under way: the clock minus the boot clock just before the step

  bool operator==(const StepRecord&) const = default;
};

// The record's file in the state directory.
constexpr const char* step_record_file = "step-record";
constexpr const char* set_aside_record_file = "step-record.set-aside";

// The rule line of a record of a schedule, with its '\n'.
std::string step_rule_line(const TransitionSchedule& schedule);

// `since`: the reading from which the record counts the rule's transitions.
std::string step_record_text(std::string_view rule_line, const StepRecord& record,
                             std::optional<std::int64_t> since = std::nullopt);
std::string step_record_text(const TransitionSchedule& schedule, const StepRecord& record);

struct RecordReading {
  enum class Kind : std::uint8_t { valid, malformed, foreign } kind;
  StepRecord record;                  // unless malformed
  std::string rule_line;              // unless malformed: the record's own, without its "since"
  std::optional<std::int64_t> since;  // the reading its rule line names, when it does
};

// Malformed: not such a record, cut short, or with anything more; foreign:
// a well-formed record of another rule.
RecordReading read_step_record(std::string_view text, const TransitionSchedule& schedule);

}  // namespace scd
