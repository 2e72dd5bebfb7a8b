#pragma once
// The rule's source: the text the daemon reads its rule from, chosen once,
// and where it came from, for messages:
//
//   seasonal-clock-daemon Europe/Berlin          "Europe/Berlin", the parameter
//   TZ=Europe/Berlin seasonal-clock-daemon       "Europe/Berlin", TZ
//   as the packaged unit starts it               TZ, "TZ of the rule file /etc/default/seasonal-clock-daemon"
//                                                (SCD_RULE_FILE names the file TZ is set from)
//   neither                                      "", the built-in defaults
//
// The parameter text is the program's arguments joined by single blanks, as
// a counted string of at most 32'767 characters; its copy trimmed of blanks
// at both ends is the text when it is not empty, else TZ's, trimmed alike (a
// rule file's line may end in blanks). seasonal-clock-plan reads its rule
// words the same way (read_rule_at_entry), so that both read a rule exactly
// alike.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {

constexpr std::size_t longest_parameter = 32'767;

struct ParameterText {
  std::uint16_t count = 0;  // 0 .. 32'767; 0: no parameter
  std::array<char, longest_parameter> characters{};

  std::string_view view() const { return {characters.data(), count}; }
};

// The trimmed text followed by a NUL, never written past its 32'768 bytes.
struct TrimmedCopy {
  std::uint16_t count = 0;  // 0 .. 32'767, the NUL not counted
  std::array<char, longest_parameter + 1> bytes{};
};

// Joins argv[first] .. argv[argc - 1]. A text longer than 32'767 characters
// raises an unusable rule (status 2).
void join_arguments(ParameterText& parameter, int argc, const char* const* argv, int first);

// Removes the blanks (0x20 only) at both ends and writes the copy.
void trim_parameter(const ParameterText& parameter, TrimmedCopy& copy);

// The chosen text, owned, with its source.
struct RuleText {
  std::string text;      // trimmed; empty: the defaults
  std::string source;    // "the parameter", "TZ" or "TZ of the rule file ..."
  bool from_tz = false;  // the text is TZ's
};

// `copy` is the trimmed parameter, NUL-terminated. A service manager that
// names the file the rule belongs in (SCD_RULE_FILE) wants a rule: the
// built-in one is for the command line only, so no text with it raises an
// unusable rule (status 2).
RuleText choose_rule_text(const char* copy, Environment& environment);

// The rule of the chosen text; a text that cannot serve raises an
// unusable rule (status 2), the message naming the text's source ("in TZ:
// ...", "in the parameter: ..."). `reading` is the clock at which the
// cycle starts.
RuleReading read_chosen_rule(const RuleText& text, ZoneSource& zones, const WallTime& reading);

// The rule of a chosen text, read and checked that the cycle can serve it
// (the daemon reads its zone so again when the zone's file changes); a text
// that cannot serve raises an unusable rule (status 2).
RuleReading read_serviceable_rule(const RuleText& text, ZoneSource& zones, const WallTime& reading);

// What the daemon does with its parameter before the first pass: trim,
// choose the text, read it, and check that the cycle can serve it.
// `reading` is the clock the cycle starts from (the daemon's clock, the plan
// tool's --from): a zone's listed changes are judged from it on.
struct RuleAtEntry {
  RuleText text;
  RuleReading read;
};
RuleAtEntry read_rule_at_entry(const ParameterText& parameter, Environment& environment, ZoneSource& zones,
                               const WallTime& reading);

}  // namespace scd
