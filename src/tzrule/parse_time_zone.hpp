#pragma once
// parse_time_zone fills the rule from a rule text in one of its three forms
// (rule_form.hpp), each read by the readers of its folder:
//
//   AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600   native/  the zone part and the nine rule items
//   CET-1CEST,M3.5.0,M10.5.0/3                  posix/   a POSIX TZ string
//   Europe/Berlin                               zone/    the changes the zone's file lists, then the POSIX
//                                                        string at its end
//
// Whatever the text does not supply keeps its default. Every reader returns
// its failure here, and refuse_rule below raises it.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// The longest rule text: positions within it are 16-bit counts.
constexpr std::size_t longest_rule_text = 32'767;

// The rule text chosen, and where it came from, for messages: "the
// parameter", "TZ", or "TZ of the rule file /etc/default/seasonal-clock-daemon"
// (when SCD_RULE_FILE names one).
struct RuleText {
  std::string_view text;  // trimmed; a view into `text` or the environment
  std::string source;
};

// The parameter's text when it is not empty, else TZ's, trimmed (empty when
// TZ is not set).
RuleText rule_text_of(const char* text, Platform& platform);

// `text` is NUL-terminated and may be empty; when it is, the rule text is the
// value of TZ, with the blanks at its ends dropped as they are from the
// parameter, and without TZ (or with an empty one) the defaults stand,
// unless SCD_RULE_FILE names the file the rule should be in (as the packaged
// unit does): then the missing rule is refused. A rule text that cannot
// serve, or that is no rule at all (JST-9, xyz, -x), raises the
// unusable-rule condition, with the message naming where the text came from
// ("in TZ: ...", "in the parameter: ..."); text_refusal.hpp says which texts
// are no rule. `reading` is the clock at which the cycle starts: a zone name
// is refused when it names no change after it.
void parse_time_zone(TimeZoneRule& rule, const char* text, Platform& platform, const WallTime& reading);

// The one place where a rule text is refused: raises the unusable-rule
// condition with the failure's one-line message (rule_failure.hpp), after
// "in <source>: " when a source is named.
[[noreturn]] void refuse_rule(const RuleFailure& failure, const char* source = nullptr);

}  // namespace scd
