#include "plan/plan_run.hpp"

#include <algorithm>
#include <memory>

#include "calendar/local_timestamp.hpp"
#include "clock/clock.hpp"
#include "daemon/rule_source.hpp"
#include "plan/zone_file_note.hpp"

namespace scd {

namespace {
bool needs_clock(const std::optional<PlanTime>& time) { return time && time->kind != PlanTime::Kind::local; }

PlanBounds bounds_of(const PlanOptions& options, Platform& host) {
  const bool clock_needed = needs_clock(options.from) || needs_clock(options.until) || (!options.from && !options.year);
  const WallTime clock = clock_needed ? read_clock(host) : WallTime{};
  PlanBounds bounds;
  bounds.count = passes_to_show(options);
  if (options.from) {
    bounds.start = resolve_plan_time(*options.from, clock);
  } else {
    bounds.start = options.year ? start_of_year(*options.year) : clock;
  }
  if (options.until) bounds.before = resolve_plan_time(*options.until, clock).seconds;
  if (options.year) {
    bounds.shown_from = start_of_year(*options.year).seconds;
    const std::int64_t next_year = start_of_year(*options.year + 1).seconds;
    bounds.before = std::min(bounds.before.value_or(next_year), next_year);
  }
  return bounds;
}

// The note for bounds that let no pass through: no transition lies after the
// start and before the bound.
std::string empty_range_note(const PlanOptions& options, const PlanBounds& bounds) {
  std::string note = "the range is empty: no transition lies after the start, ";
  note += timestamp_text(bounds.start).data();
  if (options.year && start_of_year(*options.year + 1).seconds == *bounds.before) {
    note += ", and within --year " + std::to_string(*options.year);
  } else {
    note += ", and before --until ";
    note.append(timestamp_text({*bounds.before, 0}).data(), 19);
  }
  return note;
}

RuleRead read_of_entry(const RuleAtEntry& entry, Platform& host, const WallTime& start) {
  RuleRead read{entry.read, std::string(entry.text.text), entry.text.from_tz, {}};
  read.note = zone_file_note(read, read.text, host, start);
  return read;
}

// What the simulated clock recorded of the pass just run.
void take_records(PlannedPass& pass, const SimulatedPlatform& simulated) {
  const std::vector<std::int64_t>& delays = simulated.delays();
  const bool set_by_another = pass.outcome.clock_set_by_another;
  pass.pause_ms = set_by_another || delays.empty() ? 0 : static_cast<std::int32_t>(delays.back());
  // The wait, then the pause unless the pass started afresh.
  pass.sleep_ms.assign(delays.begin(), delays.end() - (set_by_another || delays.empty() ? 0 : 1));
  pass.clock_shift.reset();
  if (pass.outcome.shifted()) pass.clock_shift = simulated.settings().front();
  pass.clock_after_setting.reset();
  if (set_by_another) pass.clock_after_setting = simulated.clock();
}
}  // namespace

// For the tests and the fuzz target, which keep whole plans.
// cppcheck-suppress unusedFunction
RuleRead read_of_fields(const TimeZoneRule& rule) {
  RuleRead read;
  read.rule = rule;
  names_from_fields(read);
  return read;
}

void run_plan(const PlanOptions& options, Platform& host, PlanSink& sink) {
  try {
    // The parameter is large; keep it off the stack.
    auto parameter = std::make_unique<ParameterText>();
    join_arguments(*parameter, static_cast<int>(options.rule_words.size()), options.rule_words.data(), 0);
    // The clock at start decides which of a zone's listed changes are judged.
    const PlanBounds bounds = bounds_of(options, host);
    const RuleRead read = read_of_entry(read_rule_at_entry(*parameter, host, bounds.start), host, bounds.start);
    const TimeZoneRule& rule = read.rule;
    sink.rule_read(read);

    SimulatedPlatform simulated(bounds.start);
    simulated.discard_reports();  // nobody reads the simulated journal
    const long shown = plan_passes(sink, rule, simulated, bounds);
    if (shown == 0 && bounds.count > 0 && bounds.before) sink.note(empty_range_note(options, bounds));
  } catch (const ProgramEnd& end) {
    sink.plan_ended(&end);
    return;
  }
  sink.plan_ended(nullptr);
}

long plan_passes(PlanSink& sink, const TimeZoneRule& rule, SimulatedPlatform& simulated, const PlanBounds& bounds) {
  StepMemory memory;
  PlannedPass pass;
  long shown = 0;
  while (shown < bounds.count) {
    simulated.clear_records();
    pass.outcome = run_daemon_pass(rule, simulated, memory);
    const std::int64_t instant = pass.outcome.next.instant;
    if (bounds.before && instant >= *bounds.before) break;
    if (bounds.shown_from && instant < *bounds.shown_from) continue;
    take_records(pass, simulated);
    sink.pass_made(pass);
    ++shown;
  }
  return shown;
}

Plan run_plan(const PlanOptions& options, Platform& host) {
  PlanCollector collector;
  run_plan(options, host, collector);
  return std::move(collector.plan);
}

void replay_plan(const Plan& plan, PlanSink& sink) {
  if (plan.rule) sink.rule_read(*plan.rule);
  for (const std::string& note : plan.notes) sink.note(note);
  for (const PlannedPass& pass : plan.passes) sink.pass_made(pass);
  sink.plan_ended(plan.end ? &*plan.end : nullptr);
}

}  // namespace scd
