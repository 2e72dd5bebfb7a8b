// The TZif reader: any bytes as a zone's file. The outcome is a failure, or a
// footer that lies inside the file, right before its last byte (a newline),
// holding no newline and no NUL. A footer that is read as a POSIX TZ string
// and serves gives a rule that passes the start-up checks.

#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz_check.hpp"
#include "runtime/conditions.hpp"
#include "tzrule/check_rule.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/zone/tzif_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using scd::fuzz::fail;
  const scd::TzifFile footer = scd::read_tzif_file(std::span<const unsigned char>(data, size));
  if (footer.failure) {
    if (!footer.tz.empty()) fail("a failed read gave a footer");
    return 0;
  }
  const auto* file = reinterpret_cast<const char*>(data);
  const auto* tz = footer.tz.data();
  if (size < 2 || tz < file + 1 || tz + footer.tz.size() != file + size - 1 || tz[-1] != '\n' ||
      file[size - 1] != '\n') {
    fail("the footer is not the text between the file's last two newlines");
  }
  if (footer.tz.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
    fail("the footer holds a newline or a NUL");
  }

  scd::TimeZoneRule rule = scd::default_time_zone_rule;
  if (scd::rule_from_posix_tz(footer.tz, rule)) return 0;
  try {
    scd::check_rule(rule);
  } catch (const scd::ProgramEnd& refused) {
    fail("a rule read from a footer fails the start-up checks: %s", refused.message());
  }
  return 0;
}
