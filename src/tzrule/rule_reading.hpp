#pragma once
// read_time_zone reads a rule text in one of its three forms
// (rule_form.hpp), each by the readers of its folder:
//
//   AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600   native/  the zone part and the nine rule items
//   CET-1CEST,M3.5.0,M10.5.0/3                  posix/   a POSIX TZ string
//   Europe/Berlin                               zone/    the changes the zone's file lists, then the POSIX
//                                                        string at its end
//
// Whatever a native text does not supply keeps its default. The text comes
// in, with a source of zone files (zone/zone_file.hpp); the schedule of its
// transitions and its form come out (RuleReading). Where the text came
// from is the caller's to say: refuse_rule (rule_failure.hpp) names it.
//
// What the reading of a rule text gives: the form the text was in and the
// schedule, its names in full:
//
//   EST5EDT,4,1,0,3600,10,-1,0,7200,3600   native, "EST" and "EDT" (the record's fields)
//   CET-1CEST,M3.5.0,M10.5.0/3             posix_tz, "CET" and "CEST"
//   Europe/Berlin                          zone_name, "CET" and "CEST", its file's CET-1CEST,M3.5.0,M10.5.0/3

#include <cstddef>
#include <string>
#include <string_view>

#include "calendar/wall_time.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/transition_schedule.hpp"
#include "tzrule/zone/zone_file.hpp"

namespace scd {

struct RuleReading {
  RuleForm form = RuleForm::native;
  // What every reader gives (transition_schedule.hpp): its names in full
  // (any bytes; the native record's three-character fields for that form),
  // its offsets to the second, a zone's listed changes.
  TransitionSchedule schedule = default_schedule();
  std::string zone_rule;  // the POSIX string at the end of a zone's file that names the seasons; else empty
  // A zone with no change after the reading: why it has nothing to do, as in
  // "keeps no daylight-saving time (its rule is "JST-9")"; else empty.
  std::string nothing_ahead;
};

// The longest rule text: positions within it are 16-bit counts.
constexpr std::size_t longest_rule_text = 32'767;

// `text` is trimmed and may be empty: then the defaults stand. A text that
// cannot serve, or that is no rule at all (JST-9, xyz, -x), is the failure;
// text_refusal.hpp says which texts are no rule. `reading` is the clock at
// which the cycle starts: a zone name with no change after it is read
// with nothing_ahead said. A zone's file is read once at the most. `read` is
// written in full when the text serves.
RuleFailure read_time_zone(std::string_view text, ZoneSource& zones, const WallTime& reading, RuleReading& read);

}  // namespace scd
