#pragma once
// The record of the last step the daemon made, kept in its state directory
// so that no transition is ever made twice, whatever restarts, crashes or
// `kill -9` happen around it. Three lines, the rule's nine items and the
// step: the transition and its instant on the local clock.
//
//   seasonal-clock-daemon step record 1
//   rule 4,1,0,3600,10,-1,0,7200,3600
//   made end 1996-10-27 02:00:00
//
// A rule read from a zone name whose file lists offset changes adds how
// many it lists and their digest (listed_changes.hpp); "-" stands for the
// nine items of a zone with no yearly rule after its changes:
//
//   rule 3,-1,0,7200,10,-1,0,10800,3600 listed 143 8588932ce79ec292     Europe/Berlin (tz 2025b)
//   rule - listed 196 207187d939440cfc                                  Africa/Casablanca
//
//   rule  = "rule " items [" listed " count " " digest] "\n"
//   items = "-" | nine integers separated by ","; digest = 16 hex digits, a-f
//
// A record is tied to its rule by the nine items and the listed changes (the
// names and offset do not move the clock): one of another rule, or of the
// same zone after its file changed, says nothing about this one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tzrule/time_zone_rule.hpp"

namespace scd {

struct MadeStep {
  Transition transition;
  std::int64_t instant;  // seconds of the local clock, at a whole second, years 1 .. 9999

  bool operator==(const MadeStep&) const = default;
};

// The record's file in the state directory.
constexpr const char* step_record_file = "step-record";
constexpr const char* set_aside_record_file = "step-record.set-aside";

std::string step_record_text(const TimeZoneRule& rule, const MadeStep& step);

struct RecordReading {
  enum class Kind : std::uint8_t { valid, malformed, foreign } kind;
  MadeStep step;  // when valid
};

// Malformed: not such a record, cut short, or with anything more; foreign:
// a well-formed record of another rule.
RecordReading read_step_record(std::string_view text, const TimeZoneRule& rule);

}  // namespace scd
