#pragma once
// The rule text the daemon reads, chosen once, and where it came from, for
// messages:
//
//   seasonal-clock-daemon Europe/Berlin          "Europe/Berlin", the parameter
//   TZ=Europe/Berlin seasonal-clock-daemon       "Europe/Berlin", TZ
//   as the packaged unit starts it               TZ, "TZ of the rule file /etc/default/seasonal-clock-daemon"
//                                                (SCD_RULE_FILE names the file TZ is set from)
//   neither                                      "", the built-in defaults
//
// The parameter's text when it is not empty, else TZ's, trimmed as the
// parameter is (a rule file's line may end in blanks).

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {

struct RuleText {
  std::string_view text;  // trimmed; a view into the parameter's copy or the environment; empty: the defaults
  std::string source;     // "the parameter", "TZ" or "TZ of the rule file ..."
  bool from_tz = false;   // the text is TZ's
};

// `copy` is the trimmed parameter, NUL-terminated. A service manager that
// names the file the rule belongs in (SCD_RULE_FILE) wants a rule: the
// built-in one is for the command line only, so no text with it raises the
// unusable-rule condition.
RuleText choose_rule_text(const char* copy, Platform& platform);

// The rule of the chosen text; a text that cannot serve raises the
// unusable-rule condition, the message naming the text's source ("in TZ:
// ...", "in the parameter: ..."). `reading` is the clock at which the
// cycle starts.
RuleReading read_chosen_rule(const RuleText& text, Platform& platform, const WallTime& reading);

}  // namespace scd
