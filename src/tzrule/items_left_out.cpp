#include "tzrule/items_left_out.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/rule_grammar.hpp"
#include "tzrule/rule_words.hpp"
#include "tzrule/zone/zone_suggestions.hpp"

namespace scd {

namespace {
constexpr int date_items = 8;  // the start's four and the end's four, before the shift
constexpr std::size_t zones_named = 3;

// Whether any of the first eight items holds more than blanks.
bool writes_a_date(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  std::string_view rest = text.substr(comma + 1);
  for (int item = 0; item < date_items; ++item) {
    const std::size_t next = rest.find(',');
    if (!trim_blanks(rest.substr(0, next)).empty()) return true;
    if (next == std::string_view::npos) return false;
    rest.remove_prefix(next + 1);
  }
  return false;
}

// The names of three characters, the standard offset and the shift of the
// native rule's schedule are those of the POSIX string.
bool has_names_and_offset(const PosixTz& tz, const TransitionSchedule& native) {
  const std::string_view std_name = native.standard.name;
  const std::string_view dst_name = native.daylight.name;
  return tz.has_dst && tz.std_name.substr(0, std_name.size()) == std_name &&
         tz.dst_name.substr(0, dst_name.size()) == dst_name && -tz.std_offset == native.standard.utc_offset &&
         tz.std_offset - tz.dst_offset == native.shift();
}

// "; Europe/London has these names ...", or nothing when no zone has them.
std::string zones_with_them(const TransitionSchedule& native, ZoneSource& zones) {
  const std::vector<RuleOfZones> rules =
      rules_matching([&native](const PosixTz& tz) { return has_names_and_offset(tz, native); }, zones);
  if (rules.empty()) return {};
  PosixTz tz;
  read_posix_tz_grammar(rules.front().rule, tz);  // read once already: it serves
  const std::vector<std::string>& named = rules.front().zones;
  const bool one = named.size() == 1;
  return "; " + zone_list(named, zones_named) + (one ? " has" : " have") +
         " these names and this offset, with changes " + month_name(transition_date_of(tz.start).month) + " to " +
         month_name(transition_date_of(tz.end).month) + ": write " +
         (one ? as_rule_text(named.front()) : std::string("one of them")) + " to follow its dates";
}
}  // namespace

std::string items_left_out_note(std::string_view text, const RuleReading& read, ZoneSource& zones) {
  if (read.form != RuleForm::native || text.empty() || writes_a_date(text)) return {};
  const TransitionSchedule& native = read.schedule;  // a native rule's always has its yearly dates
  const std::string start = transition_in_words(native.yearly->start);
  const std::string end = transition_in_words(native.yearly->end);
  return std::string(text) + " writes no dates, so the built-in ones are used, daylight time from " + start + " to " +
         end + zones_with_them(native, zones);
}

}  // namespace scd
