#include "tzrule/zone/zone_reader.hpp"

#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/zone/tzif_reader.hpp"
#include "tzrule/zone/zone_name.hpp"

namespace scd {

namespace {
const char* zoneinfo_directory(Platform& platform) {
  const char* directory = platform.environment_value("TZDIR");
  return directory != nullptr && directory[0] != '\0' ? directory : default_zoneinfo_directory;
}

// The zone's POSIX string; `footer` views into `file`.
RuleFailure zone_footer(std::string_view name, Platform& platform, ZoneFile& file, std::string_view& footer) {
  if (RuleFailure failure = zone_name_problem(name)) return failure;
  file = platform.zoneinfo_file(zoneinfo_directory(platform), name);
  if (file.failure != nullptr) return {file.failure, 0, file.system_errno};
  const TzifFooter tzif = read_tzif_footer(file.bytes);
  if (tzif.failure) return tzif.failure;
  if (tzif.tz.empty()) return {"has no rule for future years"};
  footer = tzif.tz;
  return {};
}

// The reason a zone's POSIX string cannot serve, with the string.
RuleFailure with_zone_rule(const RuleFailure& failure, std::string_view footer) {
  char quoted[96];
  return RuleFailure::formatted("%s (its rule is \"%s\")", failure.reason.data(),
                                quote_for_message(footer, quoted).data());
}
}  // namespace

bool names_zone_file(std::string_view name, Platform& platform) {
  if (zone_name_problem(name)) return false;
  const ZoneFile file = platform.zoneinfo_file(zoneinfo_directory(platform), name);
  return file.failure == nullptr && !read_tzif_footer(file.bytes).failure;
}

RuleFailure read_zone_rule(TimeZoneRule& rule, std::string_view name, Platform& platform) {
  ZoneFile file;
  std::string_view footer;
  RuleFailure failure = zone_footer(name, platform, file, footer);
  if (!failure) {
    failure = rule_from_posix_tz(footer, rule);
    // The string is shown instead of a position in it, which means little to
    // the reader of the message.
    if (failure) failure = with_zone_rule(failure, footer);
  }
  if (failure) {
    char quoted[96];
    failure.name_subject("zone \"%s\"", quote_for_message(name, quoted).data());
    return failure;
  }
  rule.form = RuleForm::zone_name;
  return {};
}

}  // namespace scd
