#include "plan/installed_plan.hpp"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "base/program_end.hpp"
#include "daemon/daemon_start.hpp"
#include "daemon/rule_file.hpp"
#include "daemon/rule_source.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "step/step_memory.hpp"
#include "step/step_record.hpp"

namespace scd {

namespace {
// The names of the rule file that reach the daemon: what the init script
// passes, and of what EnvironmentFile= sets, all the daemon reads.
constexpr const char* passed_names[] = {"TZ", "SCD_CATCH_UP", "SCD_CLOCK_KEEPS_LOCAL_TIME"};

// The machine as the installed daemon meets it at start, on the simulated
// clock: its environment from the rule file, the boot's id, the clock's
// offset from the boot clock and /etc/localtime as they are here.
void copy_machine(SimulatedPlatform& simulated, Platform& host, InstalledFiles& files, const InstalledView& view,
                  const std::map<std::string, std::string, std::less<>>& values) {
  simulated.set_environment("SCD_RULE_FILE", view.rule_file);
  simulated.set_environment("STATE_DIRECTORY", view.state_directory);
  for (const char* name : passed_names) {
    if (const auto value = values.find(name); value != values.end()) simulated.set_environment(name, value->second);
  }
  ClockOffset offset;
  if (host.read_clock_offset(offset) == 0) simulated.set_clock_offset(offset);
  std::string boot;
  if (const int failure = host.boot_id(boot); failure != 0) {
    simulated.fail_boot_id_with(failure);
  } else {
    simulated.set_boot_id(boot);
  }
  simulated.put_local_time_file(host.local_time_file());
  if (files.rtc_present()) simulated.attach_rtc();  // the step lines say "RTC written" or "no RTC" as here
}

// The step record, read as it is: a copy goes to the simulated state
// directory. One that cannot be read leaves the start without a record.
std::string read_record(InstalledFiles& files, SimulatedPlatform& simulated, InstalledView& view) {
  std::string text;
  const int failure = files.read_installed_file(view.state_directory + "/" + step_record_file, text);
  if (failure == 0) {
    simulated.put_state_file(step_record_file, text);
  } else if (failure != ENOENT) {
    view.record = InstalledView::Record::unreadable;
    view.record_errno = failure;
    simulated.set_environment("STATE_DIRECTORY", "");
    simulated.fail_state_directory_with(ENOENT);
  }
  return failure == 0 ? text : std::string();
}

void take_record(InstalledView& view, const std::string& text, bool present, const TransitionSchedule& schedule) {
  if (!present) return;
  const RecordReading reading = read_step_record(text, schedule);
  if (reading.kind == RecordReading::Kind::malformed) {
    view.record = InstalledView::Record::malformed;
    return;
  }
  view.record =
      reading.record.phase == StepRecord::Phase::made ? InstalledView::Record::made : InstalledView::Record::under_way;
  view.record_of_this_rule = reading.kind == RecordReading::Kind::valid;
  view.last_step = reading.record.step;
}

// The log lines without their priority, and the service manager's last
// status without its "STATUS=".
void take_start_reports(InstalledView& view, const SimulatedPlatform& simulated) {
  for (const std::string& line : simulated.log()) {
    const std::size_t text = line.starts_with('<') ? line.find('>') + 1 : 0;
    std::string_view words = std::string_view(line).substr(text);
    if (!words.starts_with("started: ")) view.start_lines.emplace_back(words);
  }
  // Without the record the status would say no step was made.
  if (view.record == InstalledView::Record::unreadable) return;
  for (const std::string& state : simulated.notifications()) {
    const std::size_t at = state.find("STATUS=");
    if (at != std::string::npos) view.status = state.substr(at + 7);
  }
}
}  // namespace

// The start's reports are taken also when it ends the daemon (a clock that
// keeps UTC): what it logged before is part of what it says.
StepMemory start_installed(const TransitionSchedule& schedule, SimulatedPlatform& simulated, InstalledView& view) {
  try {
    StepMemory memory = start_daemon(schedule, simulated);
    take_start_reports(view, simulated);
    return memory;
  } catch (const ProgramEnd&) {
    take_start_reports(view, simulated);
    throw;
  }
}

void run_installed_plan(const PlanOptions& options, Platform& host, InstalledFiles& files, PlanSink& sink) {
  InstalledView view;
  view.rule_file = options.rule_file.value_or(default_rule_file);
  view.state_directory = options.state_directory.value_or(default_state_directory);
  std::string record_text;
  bool record_present = false;
  bool shown = false;
  try {
    view.daemon = files.state_directory_holder(view.state_directory);
    std::string rule_file_text;
    if (const int failure = files.read_installed_file(view.rule_file, rule_file_text);
        failure != 0 && failure != ENOENT) {
      raise(ExitStatus::unusable_rule, "cannot read the rule file %s: %s", view.rule_file.c_str(),
            std::strerror(failure));
    }
    const PlanBounds bounds = plan_bounds(options, host);
    SimulatedPlatform simulated(bounds.start);
    copy_machine(simulated, host, files, view, read_environment_file(rule_file_text));
    view.catch_up = simulated.environment_flag("SCD_CATCH_UP");
    record_text = read_record(files, simulated, view);
    record_present = simulated.state_files().contains(step_record_file);

    const auto parameter = std::make_unique<ParameterText>();  // none: the rule is TZ's
    const RuleAtEntry entry = read_rule_at_entry(*parameter, simulated, host, bounds.start);
    ShownRule rule = shown_rule(entry, host, bounds.start);
    rule.source = entry.text.source;
    sink.rule_read(rule);
    take_record(view, record_text, record_present, rule.schedule);
    record_present = false;  // taken

    StepMemory memory = start_installed(rule.schedule, simulated, view);
    sink.installed(view);
    shown = true;
    simulated.discard_reports();
    simulated.clear_records();
    PlanBounds from_start = bounds;
    from_start.start = simulated.clock();
    plan_passes(sink, rule.schedule, simulated, from_start, memory);
  } catch (const ProgramEnd& end) {
    // Without a rule the record's step still shows; whose rule it is stays open.
    take_record(view, record_text, record_present, default_schedule());
    if (record_present) view.record_of_this_rule = false;
    if (!shown) sink.installed(view);
    sink.plan_ended(&end);
    return;
  }
  sink.plan_ended(nullptr);
}

}  // namespace scd
