// seasonal-clock-daemon: moves a clock that keeps local time at each
// daylight-saving transition of its rule, for ever. It prints nothing while
// it works; when it ends, it prints one line on standard error and exits
// with the status that names the end (base/program_end.hpp, ExitStatus).

#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "base/operator_log.hpp"
#include "base/program_end.hpp"
#include "clock/clock.hpp"
#include "daemon/daemon_cycle.hpp"
#include "daemon/daemon_start.hpp"
#include "daemon/rule_in_force.hpp"
#include "daemon/rule_source.hpp"
#include "platform/confinement/daemon_user.hpp"
#include "platform/confinement/inherited_descriptors.hpp"
#include "platform/confinement/linux_confinement.hpp"
#include "platform/linux/inherited_signals.hpp"
#include "platform/linux/last_line.hpp"
#include "platform/linux/linux_platform.hpp"
#include "platform/linux/standard_output.hpp"
#include "platform/linux/terse_terminate.hpp"
#include "platform/linux/zoneinfo_directory.hpp"
#include "step/step_memory.hpp"
#include "tzrule/items_left_out.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/text_refusal.hpp"
#include "tzrule/time_zone_rule.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace {

constexpr const char* program = scd::daemon_program_name;

// The usage, around the built-in rule text.
const char usage_before_default[] =
    "Usage: seasonal-clock-daemon [RULE TEXT]\n"
    "\n"
    "Moves the system clock, which must keep local time, at each daylight-saving\n"
    "transition of the rule: forward by SHIFT when daylight time starts, back by\n"
    "SHIFT when it ends. The rule is the parameter text, else the value of TZ,\n"
    "else the defaults:\n"
    "\n"
    "  ";
const char usage_after_default[] =
    "\n"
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
    "Started as root, it runs as the user seasonal-clock-daemon (SCD_USER=NAME names\n"
    "another), keeping only the right to set the clock.\n"
    "A zone with nothing to do (no daylight time now, or no change left) is waited\n"
    "on: the daemon follows its file and steps again once an upgrade brings changes.\n"
    "Exit status: 2 unusable rule, one it cannot serve, or a clock that keeps UTC,\n"
    "11 clock not read or set, 12 arithmetic overflow, 13 state directory unusable or\n"
    "in use, 67 no user to run as, 70 internal failure; it never ends on its own\n"
    "otherwise.\n";

// Started as root, the daemon becomes its user before it reads any input;
// without one, or with one of uid 0, it does not start.
void become_own_user(scd::LinuxPlatform& platform) {
  const char* named = platform.environment_value("SCD_USER");
  const bool other = named != nullptr && named[0] != '\0';
  const char* user = other ? named : scd::daemon_user;
  bool state_named = false;
  const std::string state = scd::state_directory_of(platform, state_named);
  const scd::UserChange change = scd::become_daemon_user(user, state.c_str(), scd::default_state_directory);
  switch (change.end) {
    case scd::UserChangeEnd::not_root:
    case scd::UserChangeEnd::changed: return;
    case scd::UserChangeEnd::no_such_user:
      if (other) {
        scd::raise(
            scd::ExitStatus::user_unusable,
            "started as root, it runs as the user %s that SCD_USER names, which this machine does not have: create "
            "it, or name another user with SCD_USER=NAME",
            user);
      }
      scd::raise(
          scd::ExitStatus::user_unusable,
          "started as root, it runs as the user %s, which this machine does not have: create it with "
          "systemd-sysusers and the package's %s.conf, or with adduser --system --group --home %s --no-create-home %s; "
          "or name another user with SCD_USER=NAME",
          user, scd::daemon_user, scd::default_state_directory, user);
    case scd::UserChangeEnd::user_is_root:
      scd::raise(
          scd::ExitStatus::user_unusable,
          "started as root, it runs as the user %s, which has uid 0: it never runs confined as root; name another "
          "user with SCD_USER=NAME",
          user);
    case scd::UserChangeEnd::failed: break;
  }
  scd::raise(scd::ExitStatus::internal_failure, "cannot %s %s: %s", change.step, user,
             std::strerror(change.system_errno));
}

// The zoneinfo directory Landlock leaves readable: $TZDIR, checked, when
// set; else the system's.
std::string zoneinfo_to_read(scd::LinuxPlatform& platform) {
  const char* named = platform.environment_value("TZDIR");
  if (named == nullptr || named[0] == '\0') return scd::default_zoneinfo_directory;
  std::string resolved;
  if (const char* why = scd::unusable_zoneinfo_directory(named, resolved)) {
    scd::raise(scd::ExitStatus::unusable_rule,
               "TZDIR=%s cannot be the zoneinfo directory: %s; name an absolute directory of root's "
               "such as /usr/share/zoneinfo, or unset TZDIR",
               named, why);
  }
  return resolved;
}

// The paths Landlock leaves are all known here, before any of them is read.
void confine(const std::string& zoneinfo, scd::LinuxPlatform& platform) {
  if (const int failure = platform.prepare_for_confinement(); failure != 0) {
    scd::raise(scd::ExitStatus::internal_failure, "cannot create the clock's timer or the zone's watch: %s",
               std::strerror(failure));
  }
  const scd::ConfinedFiles files{platform.state_directory_fd(), zoneinfo.c_str(), platform.rtc_path(),
                                 scd::local_time_path, scd::boot_id_path};
  const scd::ConfinedDescriptors descriptors{platform.notify_fd(), platform.syslog_fd(), platform.zone_watch_fd()};
  const scd::Confinement confinement = scd::confine_process(files, descriptors);
  if (confinement.failure) {
    scd::raise(scd::ExitStatus::internal_failure, "cannot %s: %s", confinement.failure.step,
               std::strerror(confinement.failure.system_errno));
  }
  if (confinement.landlock != 0) {
    scd::log_information(platform,
                         "files not restricted by Landlock: %s (the kernel has none, or it is not enabled); the "
                         "user's rights and the system-call filter confine the daemon",
                         std::strerror(confinement.landlock));
  }
}

// A mistake of the command line is told first, before the user is looked up
// or any file read: a parameter that begins as an option, or an option-like
// word (`--x`, `-x`) among the rule's words. Native items such as `-1,` are
// no options.
void refuse_options(const scd::ParameterText& parameter, int argc, char** argv) {
  scd::TrimmedCopy trimmed;
  scd::trim_parameter(parameter, trimmed);
  const std::string_view text(trimmed.bytes.data(), trimmed.count);
  if (!text.empty() && text.front() == '-') {
    scd::refuse_rule(scd::refusal_of_option(text), "the parameter");
  }
  for (int word = 2; word < argc; ++word) {
    const char* at = argv[word];
    while (*at == ' ') ++at;
    if (at[0] == '-' && (at[1] == '-' || std::isalpha(static_cast<unsigned char>(at[1])) != 0)) {
      char quoted[96];
      scd::quote_for_message(at, quoted);
      scd::refuse_rule(
          scd::RuleFailure::formatted(
              "%s: no such option; the rule text is the one parameter (seasonal-clock-daemon --help)", quoted),
          "the parameter");
    }
  }
}

// Confined before it reads any input: it becomes its user, claims its state
// directory (opened and locked, not read) and confines itself; only then
// does it read the rule, the zone, /etc/localtime, the boot's id and the
// record. The parameter is given back once the rule's text is chosen: the
// rule in force keeps its own copy of the text.
[[noreturn]] void seasonal_clock_daemon(std::unique_ptr<scd::ParameterText> parameter, scd::LinuxPlatform& platform) {
  become_own_user(platform);
  const std::string zoneinfo = zoneinfo_to_read(platform);
  scd::claim_state_directory(platform, platform);
  confine(zoneinfo, platform);
  scd::RuleAtEntry entry = scd::read_rule_at_entry(*parameter, platform, platform, scd::read_clock(platform));
  parameter.reset();
  const std::string note = scd::items_left_out_note(entry.text.text, entry.read, platform);
  scd::RuleInForce rule(std::move(entry.text), entry.read);
  rule.follow(platform);
  scd::WallTime start_reading;
  scd::StepMemory memory = scd::start_daemon(rule.schedule(), platform, note, &start_reading);
  scd::release_start_up_memory();
  scd::run_daemon_cycle(rule, platform, memory, start_reading);
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing the starter left open reaches past the confinement.
  if (const int failure = scd::close_inherited_descriptors(); failure != 0) {
    scd::end_program(program, std::system_error(failure, std::generic_category(), "cannot close the inherited files"));
  }
  scd::report_terminate_on_standard_error();
  // Signals keep their default action, whatever the starter ignored or
  // blocked (a shell's `&` ignores SIGINT and SIGQUIT); SIGPIPE stays
  // ignored and SIGHUP is only logged.
  if (const int failure = scd::reset_inherited_signals(); failure != 0) {
    scd::end_program(program, std::system_error(failure, std::generic_category(), "cannot reset the signals"));
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(usage_before_default, stdout);
    std::fputs(scd::default_rule_text, stdout);
    std::fputs(usage_after_default, stdout);
    return scd::finish_standard_output(program);
  }
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
    std::printf("%s %s\n", program, SCD_VERSION);
    return scd::finish_standard_output(program);
  }
  scd::LinuxPlatform platform;
  try {
    // Large: kept off the stack.
    auto parameter = std::make_unique<scd::ParameterText>();
    scd::join_arguments(*parameter, argc, argv, 1);
    refuse_options(*parameter, argc, argv);
    seasonal_clock_daemon(std::move(parameter), platform);
  } catch (const scd::ProgramEnd& end) {
    scd::end_program(program, end);
  } catch (const std::exception& failure) {
    scd::end_program(program, failure);
  }
}
