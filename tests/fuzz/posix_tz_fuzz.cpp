// POSIX TZ strings: any text through rule_from_posix_tz. A string that serves
// gives a rule in the POSIX form that passes the start-up checks, with a
// shift of 1 .. 32'767 s; one that does not leaves the rule as it was, and
// read_posix_tz's failure, refused, raises an unusable rule (status 2) with
// one line.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/program_end.hpp"
#include "fuzz_check.hpp"
#include "rule_ranges.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/rule_reading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using scd::fuzz::fail;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  scd::RuleReading read;
  const scd::TransitionSchedule& schedule = read.schedule;
  if (const scd::RuleFailure failure = scd::rule_from_posix_tz(text, read)) {
    if (!(schedule == scd::default_schedule())) fail("a string that does not serve changed the rule");
    if (failure.position > text.size() + 1) fail("the failure's position %zu lies past the text", failure.position);
    const scd::RuleFailure named = scd::read_posix_tz(read, text);
    if (!named) fail("read_posix_tz accepted what rule_from_posix_tz refused");
    try {
      scd::refuse_rule(named);
    } catch (const scd::ProgramEnd& refused) {
      const std::string message = refused.message();
      if (refused.exit_status() != 2 || message.rfind("POSIX rule \"", 0) != 0 ||
          message.find_first_of("\r\n") != std::string::npos) {
        fail("status %d, message \"%s\"", refused.exit_status(), message.c_str());
      }
    }
    return 0;
  }
  if (schedule.shift() < 1 || schedule.shift() > 32'767)
    fail("a rule from a POSIX string has shift %d", schedule.shift());
  if (!scd::fuzz::rule_in_ranges(scd::record_of(schedule), false))
    fail("a rule from a POSIX string holds a value out of range");
  return 0;
}
