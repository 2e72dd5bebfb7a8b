/*
 * Settles which text the rule is read from, then reads it and has it checked. Arguments are joined
 * into one counted string and trimmed into a NUL-terminated copy; a non-empty copy wins over TZ,
 * and the chosen text travels with its source so that refusals can name it. read_rule_at_entry
 * runs the steps after the joining in their required order, since each takes the result of the one
 * before.
 */
#include "daemon/rule_source.hpp"

#include <cstring>
#include <memory>
#include <string>

#include "base/program_end.hpp"
#include "transition/serviceable_rule.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_grammar.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {

void join_arguments(ParameterText& parameter, int argc, const char* const* argv, int first) {
  std::size_t count = 0;
  for (int i = first; i < argc; ++i) {
    const std::size_t length = std::strlen(argv[i]);
    const std::size_t needed = length + (i > first ? 1 : 0);
    // The blank before every argument but the first counts too. With 32'760 characters stored 7
    // are left, so a further argument of 7 needs 8 and is refused. Because count never passes the
    // limit, the subtraction cannot wrap.
    if (needed > longest_parameter - count) {
      raise(ExitStatus::unusable_rule, "the parameter text is longer than %zu characters", longest_parameter);
    }
    if (i > first) parameter.characters[count++] = ' ';
    std::memcpy(parameter.characters.data() + count, argv[i], length);
    count += length;
  }
  parameter.count = static_cast<std::uint16_t>(count);
}

void trim_parameter(const ParameterText& parameter, TrimmedCopy& copy) {
  const std::string_view kept = trim_blanks({parameter.characters.data(), parameter.count});
  const std::size_t count = kept.size();
  std::memcpy(copy.bytes.data(), kept.data(), count);
  // At most 32'767 characters are kept, so the NUL lands at index 32'767 at the latest, the last
  // byte of the copy.
  copy.bytes[count] = '\0';
  copy.count = static_cast<std::uint16_t>(count);
}

namespace {
// The file a service manager names for the rule (SCD_RULE_FILE), quoted;
// empty when it names none.
std::string rule_file_of(Environment& environment) {
  const char* rule_file = environment.environment_value("SCD_RULE_FILE");
  if (rule_file == nullptr || rule_file[0] == '\0') return {};
  char quoted[96];
  return std::string(quote_for_message(rule_file, quoted));
}
}  // namespace

RuleText choose_rule_text(const char* copy, Environment& environment) {
  // A non-empty parameter ends the choice here: neither TZ nor SCD_RULE_FILE is looked at.
  if (copy[0] != '\0') return {copy, "the parameter", false};
  const char* tz = environment.environment_value("TZ");
  const std::string rule_file = rule_file_of(environment);
  // An unset TZ and one of blanks alone both give an empty value, so they are treated alike below.
  const std::string_view value = tz == nullptr ? std::string_view() : trim_blanks({tz, std::strlen(tz)});
  if (value.empty() && !rule_file.empty()) {
    raise(ExitStatus::unusable_rule,
          "no rule: put one line TZ=RULE into %s (a zone name such as Europe/Berlin, a POSIX string or the "
          "native form; see seasonal-clock-daemon(8))",
          rule_file.c_str());
  }
  // With an empty value the source still reads "TZ", but from_tz is false because no text came
  // from there.
  return {std::string(value), rule_file.empty() ? std::string("TZ") : "TZ of the rule file " + rule_file,
          !value.empty()};
}

RuleReading read_chosen_rule(const RuleText& text, ZoneSource& zones, const WallTime& reading) {
  RuleReading read;
  if (const RuleFailure failure = read_time_zone(text.text, zones, reading, read)) {
    refuse_rule(failure, text.source.c_str());
  }
  return read;
}

RuleReading read_serviceable_rule(const RuleText& text, ZoneSource& zones, const WallTime& reading) {
  RuleReading read = read_chosen_rule(text, zones, reading);
  // The built-in rule passes the checks: a refusal always has a text to name.
  check_serviceable(read.schedule, reading, text.source.c_str());
  return read;
}

RuleAtEntry read_rule_at_entry(const ParameterText& parameter, Environment& environment, ZoneSource& zones,
                               const WallTime& reading) {
  // Large: kept off the stack, and given back once the text is chosen.
  const auto copy = std::make_unique<TrimmedCopy>();
  // Trimming comes before the choice so that a parameter of blanks alone counts as none and TZ
  // gets its turn.
  trim_parameter(parameter, *copy);
  RuleAtEntry entry{choose_rule_text(copy->bytes.data(), environment), {}};
  entry.read = read_serviceable_rule(entry.text, zones, reading);
  return entry;
}

}  // namespace scd
