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
FormFailure zone_footer(std::string_view name, Platform& platform, ZoneFile& file, std::string_view& footer) {
  if (FormFailure failure = zone_name_problem(name)) return failure;
  file = platform.zoneinfo_file(zoneinfo_directory(platform), name);
  if (file.failure != nullptr) return {file.failure, 0, file.system_errno};
  const TzifFooter tzif = read_tzif_footer(file.bytes);
  if (tzif.failure) return tzif.failure;
  if (tzif.tz.empty()) return {"has no rule for future years"};
  footer = tzif.tz;
  return {};
}
}  // namespace

void read_zone_rule(TimeZoneRule& rule, std::string_view name, Platform& platform) {
  ZoneFile file;
  std::string_view footer;
  if (FormFailure failure = zone_footer(name, platform, file, footer)) refuse_rule(RuleForm::zone_name, name, failure);
  if (FormFailure failure = rule_from_posix_tz(footer, rule)) {
    failure.position = 0;  // a position in the file's string means little to the reader of the message
    refuse_rule(RuleForm::zone_name, name, failure, footer);
  }
  rule.form = RuleForm::zone_name;
}

}  // namespace scd
