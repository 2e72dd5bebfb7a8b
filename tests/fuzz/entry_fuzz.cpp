// The entry path: any bytes as the parameter text and as TZ, through trimming,
// read_time_zone and the start-up checks.
//
// Input: the parameter text, then optionally the byte 0xFF and the value of
// TZ (cut at its first NUL, as an environment value ends there). Without the
// 0xFF, TZ is not set. The parameter is cut at 32'767 characters.
//
// Outcome: a rule that passes the checks, or the unusable-rule (2) or
// overflow (status 12) with a one-line message; nothing else, and the
// clock is never touched. The parameter bytes are also joined as a command
// line (split at each NUL) and must come out one blank apart.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_end.hpp"
#include "daemon/rule_source.hpp"
#include "fuzz_check.hpp"
#include "platform/linux/zoneinfo_file.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "rule_ranges.hpp"
#include "tzrule/rule_form.hpp"

namespace {

using scd::fuzz::fail;

struct Entry {
  bool ended = false;
  scd::RuleReading read{};
  int status = 0;
  std::string message;
};

std::string_view up_to_nul(std::string_view text) { return text.substr(0, std::min(text.find('\0'), text.size())); }

// The rule is in the form of its text; a word without a comma or a digit may
// also be read as the zone it names. In the native form the names are the
// first and the last three characters of the zone part (before the first
// comma) when it has room for both, else the defaults, and a text with no
// rule items leaves the nine item fields at their defaults. A native text
// without a comma and without room for two names is no rule, nor is a word
// of no digit other than six capitals (ESTEDT): never read.
void check_names_and_items(const scd::RuleReading& read, std::string_view rule_text) {
  const scd::TimeZoneRule rule = scd::record_of(read.schedule);
  const scd::RuleForm form = scd::text_form_of(rule_text).form;
  const bool has_comma = rule_text.find(',') != std::string_view::npos;
  const bool zone_word = form == scd::RuleForm::native && !has_comma &&
                         rule_text.find_first_of("0123456789") == std::string_view::npos &&
                         read.form == scd::RuleForm::zone_name;
  if (read.form != form && !zone_word) fail("the rule is not in the form of its text");
  if (read.form != scd::RuleForm::native) return;
  if (!has_comma && !rule_text.empty() && rule_text.size() < 6)
    fail("a text too short for two names was read as a rule");
  const bool six_capitals =
      rule_text.size() == 6 && std::ranges::all_of(rule_text, [](char c) { return c >= 'A' && c <= 'Z'; });
  const bool word = !rule_text.empty() && rule_text.find_first_of("0123456789") == std::string_view::npos;
  if (!has_comma && word && !six_capitals) {
    fail("a word that names no zone was read as a native rule");
  }
  const scd::TimeZoneRule& d = scd::default_time_zone_rule;
  const std::string_view zone = rule_text.substr(0, std::min(rule_text.find(','), rule_text.size()));
  const auto name_is = [](const std::array<char, 3>& name, std::string_view expected) {
    return std::string_view(name.data(), name.size()) == expected;
  };
  const bool names_ok =
      zone.size() >= 6
          ? name_is(rule.std_name, zone.substr(0, 3)) && name_is(rule.dst_name, zone.substr(zone.size() - 3))
          : rule.std_name == d.std_name && rule.dst_name == d.dst_name && rule.std_utc_offset == d.std_utc_offset;
  if (!names_ok) fail("the names are not those of the zone part");
  if (zone.size() + 1 >= rule_text.size()) {
    scd::TimeZoneRule items = rule;
    items.std_name = d.std_name;
    items.std_utc_offset = d.std_utc_offset;
    items.dst_name = d.dst_name;
    if (!(items == d)) fail("a text without rule items changed a rule item");
  }
}

// The text without the blanks at both ends, as the parameter and TZ are read.
std::string_view without_outer_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{}
                                         : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One run of the entry path, with the checks that hold for every outcome.
Entry run_entry(const scd::ParameterText& parameter, const std::string* tz) {
  scd::SimulatedPlatform platform;
  platform.read_zone_files_with(scd::read_zoneinfo_file);  // the zone names of the corpus, from the test zones
  platform.set_environment("TZDIR", SCD_TEST_ZONEINFO);
  if (tz != nullptr) platform.set_environment("TZ", *tz);
  Entry entry;
  try {
    entry.read = scd::read_rule_at_entry(parameter, platform, platform, platform.clock()).read;
  } catch (const scd::ProgramEnd& end) {
    entry.ended = true;
    entry.status = end.exit_status();
    entry.message = end.message();
  }
  if (platform.reads() != 0 || !platform.settings().empty() || !platform.delays().empty()) {
    fail("the entry path touched the clock");
  }

  // The copy is the parameter without its blanks at both ends, and a NUL.
  auto copy = std::make_unique<scd::TrimmedCopy>();
  scd::trim_parameter(parameter, *copy);
  const std::string_view trimmed = without_outer_blanks(parameter.view());
  if (std::string_view(copy->bytes.data(), copy->count) != trimmed || copy->bytes[copy->count] != '\0') {
    fail("the trimmed copy is not the parameter without its outer blanks");
  }

  if (entry.ended) {
    if (entry.status != 2 && entry.status != 12) fail("exit status %d", entry.status);
    if (entry.message.empty() || entry.message.find_first_of("\r\n") != std::string::npos) {
      fail("the message is not one non-empty line: \"%s\"", entry.message.c_str());
    }
    return entry;
  }
  if (!scd::fuzz::rule_in_ranges(scd::record_of(entry.read.schedule), entry.read.form == scd::RuleForm::native)) {
    fail("a rule that passed the checks holds a value out of range");
  }
  // The rule text ends at its first NUL (a command line holds none; a
  // counted string may); an empty one gives way to TZ.
  const std::string_view rule_text = up_to_nul(trimmed);
  if (!rule_text.empty()) {
    check_names_and_items(entry.read, rule_text);
  } else if (tz != nullptr) {
    check_names_and_items(entry.read, without_outer_blanks(*tz));
  } else if (!(entry.read.schedule == scd::default_schedule())) {
    fail("a blank parameter without TZ does not give the defaults");
  }
  return entry;
}

// The parameter as a command line: the bytes between NULs are the
// arguments (an argument holds no NUL). Joined, they are one blank apart.
void check_join(std::string_view text) {
  std::vector<std::string> arguments{"seasonal-clock-daemon"};
  for (std::size_t from = 0;;) {
    const std::size_t nul = text.find('\0', from);
    arguments.emplace_back(text.substr(from, nul == std::string_view::npos ? nul : nul - from));
    if (nul == std::string_view::npos) break;
    from = nul + 1;
  }
  std::vector<const char*> argv;
  std::string joined;
  for (const std::string& argument : arguments) {
    if (!argv.empty()) joined += (argv.size() > 1 ? " " : "") + argument;
    argv.push_back(argument.c_str());
  }
  auto parameter = std::make_unique<scd::ParameterText>();
  try {
    scd::join_arguments(*parameter, static_cast<int>(argv.size()), argv.data(), 1);
  } catch (const scd::ProgramEnd& refused) {
    if (refused.exit_status() != 2 || joined.size() <= scd::longest_parameter) fail("refused to join arguments");
    return;
  }
  if (parameter->view() != joined) fail("the joined arguments are not the arguments one blank apart");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const char*>(data);
  const std::string_view input(bytes, size);
  const std::size_t split = std::min(input.find('\xff'), input.size());

  auto parameter = std::make_unique<scd::ParameterText>();
  const std::size_t count = std::min(split, scd::longest_parameter);
  if (count != 0) std::memcpy(parameter->characters.data(), bytes, count);
  parameter->count = static_cast<std::uint16_t>(count);

  const bool tz_set = split < input.size();
  const std::string tz(tz_set ? up_to_nul(input.substr(split + 1)) : std::string_view{});
  const Entry entry = run_entry(*parameter, tz_set ? &tz : nullptr);
  check_join(input.substr(0, split));

  // A parameter that is not blank is the rule text: TZ is never looked at.
  if (tz_set && up_to_nul(parameter->view()).find_first_not_of(' ') != std::string_view::npos) {
    const Entry without_tz = run_entry(*parameter, nullptr);
    if (without_tz.ended != entry.ended || without_tz.status != entry.status || without_tz.message != entry.message ||
        (!entry.ended && !(without_tz.read.schedule == entry.read.schedule))) {
      fail("TZ changed the outcome of a non-blank parameter");
    }
  }
  return 0;
}
