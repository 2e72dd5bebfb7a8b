// seasonal-clock-daemon: moves a clock that keeps local time at each
// daylight-saving transition of its rule, for ever. It prints nothing while
// it works; when it ends, it prints one line on standard error and exits 2
// (unusable rule), 11 (clock not read or set), 12 (arithmetic overflow), 13
// (state directory unusable or in use) or 70 (internal failure).

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>

#include "base/conditions.hpp"
#include "base/operator_log.hpp"
#include "base/standard_output.hpp"
#include "clock/clock.hpp"
#include "daemon/daemon_cycle.hpp"
#include "daemon/daemon_start.hpp"
#include "daemon/rule_at_entry.hpp"
#include "platform/inherited_signals.hpp"
#include "platform/linux_confinement.hpp"
#include "platform/linux_platform.hpp"
#include "platform/terminate_report.hpp"

namespace {

constexpr const char* program = "seasonal-clock-daemon";

const char usage[] =
    "Usage: seasonal-clock-daemon [RULE TEXT]\n"
    "\n"
    "Moves the system clock, which must keep local time, at each daylight-saving\n"
    "transition of the rule: forward by SHIFT when daylight time starts, back by\n"
    "SHIFT when it ends. The rule is the parameter text, else the value of TZ,\n"
    "else the defaults:\n"
    "\n"
    "  EST5EDT,4,1,0,3600,10,-1,0,7200,3600\n"
    "  STDoffsetDST,START_MONTH,START_WEEK,START_DAY,START_TIME,\n"
    "               END_MONTH,END_WEEK,END_DAY,END_TIME,SHIFT\n"
    "\n"
    "A POSIX TZ string (CET-1CEST,M3.5.0,M10.5.0/3) or a zone name of the tz\n"
    "database (Europe/Berlin, :Europe/Berlin) is read into the same rule.\n"
    "\n"
    "Never run it on a machine whose clock keeps UTC: where /etc/localtime names a\n"
    "zone with an offset from UTC or daylight time, it ends at start with status 2\n"
    "(SCD_CLOCK_KEEPS_LOCAL_TIME=1 says the clock keeps local time all the same).\n"
    "Check a rule first with seasonal-clock-plan.\n"
    "Exit status: 2 unusable rule or a clock that keeps UTC, 11 clock not read or set,\n"
    "12 arithmetic overflow, 13 state directory unusable or in use, 70 internal\n"
    "failure; it never ends on its own otherwise.\n";

// The process's parameter, its trimmed copy and its rule, owned for its
// whole life.
scd::ParameterText parameter;
scd::TrimmedCopy trimmed_copy;
std::optional<scd::RuleInForce> rule;

[[noreturn]] void seasonal_clock_daemon(scd::LinuxPlatform& platform) {
  const scd::RuleAtEntry entry = scd::read_rule_at_entry(parameter, trimmed_copy, platform, scd::read_clock(platform));
  rule.emplace(entry.text, entry.read);
  rule->follow(platform);
  scd::StepMemory memory = scd::start_daemon(rule->rule(), platform);
  // From here on the process holds only the right to set the clock.
  if (const int failure = platform.prepare_for_confinement(); failure != 0) {
    scd::raise_internal_failure("cannot create the clock's timer: %s", std::strerror(failure));
  }
  if (const scd::ConfinementFailure failure =
          scd::confine_process(platform.state_directory_fd(), platform.notify_fd(), platform.syslog_fd())) {
    scd::raise_internal_failure("cannot %s: %s", failure.step, std::strerror(failure.system_errno));
  }
  if (const int failure = platform.recheck_rtc(); failure != 0) {
    scd::log_warning(
        platform, "cannot open the RTC /dev/rtc0 as the user %s: %s; steps will not reach it, so a reboot undoes them",
        scd::daemon_user, std::strerror(failure));
  }
  scd::release_start_up_memory();
  scd::run_daemon_cycle(*rule, platform, memory);
}

}  // namespace

int main(int argc, char** argv) {
  scd::report_terminate_on_standard_error();
  // Signals keep their default action, whatever the starter ignored or
  // blocked (a shell's `&` ignores SIGINT and SIGQUIT); SIGPIPE stays
  // ignored and SIGHUP is only logged.
  if (const int failure = scd::reset_inherited_signals(); failure != 0) {
    scd::end_program(program, std::system_error(failure, std::generic_category(), "cannot reset the signals"));
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(usage, stdout);
    return scd::finish_standard_output(program);
  }
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
    std::printf("%s %s\n", program, SCD_VERSION);
    return scd::finish_standard_output(program);
  }
  scd::LinuxPlatform platform;
  try {
    scd::join_arguments(parameter, argc, argv, 1);
    seasonal_clock_daemon(platform);
  } catch (const scd::ProgramEnd& end) {
    scd::end_program(program, end);
  } catch (const std::exception& failure) {
    scd::end_program(program, failure);
  }
}
