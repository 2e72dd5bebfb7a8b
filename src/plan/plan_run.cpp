#include "plan/plan_run.hpp"

#include <algorithm>
#include <memory>

#include "calendar/local_timestamp.hpp"
#include "clock/clock.hpp"
#include "daemon/rule_source.hpp"
#include "tzrule/items_left_out.hpp"
#include "tzrule/rule_words.hpp"
#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
bool needs_clock(const std::optional<PlanTime>& time) { return time && time->kind != PlanTime::Kind::local; }

}  // namespace

PlanBounds plan_bounds(const PlanOptions& options, SystemClock& host_clock) {
  const bool clock_needed = needs_clock(options.from) || needs_clock(options.until) || (!options.from && !options.year);
  const WallTime clock = clock_needed ? read_clock(host_clock) : WallTime{};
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

namespace {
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

// The note for a zone with no change after the reading: the daemon would
// wait for its file to change.
std::string nothing_ahead_note(const WallTime& reading) {
  return std::string("the zone has no transition after ") + timestamp_text(reading).data() +
         ": the daemon waits for its file to change, and follows the change";
}

bool same_dates(const TransitionSchedule& a, const TransitionSchedule& b) {
  return a.yearly == b.yearly && a.shift() == b.shift();
}

// "April to October", for months the checks made 1 .. 12, of a schedule with a yearly rule.
std::string months_of(const YearlyDates& yearly) {
  return std::string(month_name(yearly.start.month)) + " to " + month_name(yearly.end.month);
}

// What the simulated clock recorded of the pass just run, which made its step.
void take_records(PlannedPass& pass, const SimulatedPlatform& simulated) {
  const std::vector<std::int64_t>& delays = simulated.delays();
  // The wait, then the pause.
  pass.pause_ms = delays.empty() ? 0 : static_cast<std::int32_t>(delays.back());
  pass.sleep_ms.assign(delays.begin(), delays.end() - (delays.empty() ? 0 : 1));
  pass.clock_shift = simulated.settings().front();
}
}  // namespace

ShownRule shown_rule(const RuleAtEntry& entry, ZoneSource& zones, const WallTime& start) {
  ShownRule shown{entry.read, std::string(entry.text.text), entry.text.from_tz, {}, {}};
  shown.note = zone_file_note(shown, shown.text, zones, start);
  if (shown.note.empty()) shown.note = items_left_out_note(shown.text, shown, zones);
  return shown;
}

std::string zone_file_note(const RuleReading& read, std::string_view text, ZoneSource& zones, const WallTime& reading) {
  if (read.form != RuleForm::native || text.empty() || text.find(',') != std::string_view::npos) return {};
  const TransitionSchedule& rule = read.schedule;
  RuleReading zone_read;
  // A text that names no zone's file fails here too: no note.
  if (read_zone_rule(zone_read, text, zones, reading)) return {};
  const TransitionSchedule& zone = zone_read.schedule;
  if (!rule.yearly || !zone.yearly || same_dates(rule, zone)) return {};
  const std::string name(text);
  return name + " is read as the native form (" + months_of(*rule.yearly) + "); the zone file " + name +
         " changes the clock " + months_of(*zone.yearly) + ": write :" + name + " to follow it";
}

void run_plan(const PlanOptions& options, Platform& host, PlanSink& sink) {
  try {
    // The parameter is large; keep it off the stack.
    auto parameter = std::make_unique<ParameterText>();
    join_arguments(*parameter, static_cast<int>(options.rule_words.size()), options.rule_words.data(), 0);
    // The clock at start decides which of a zone's listed changes are judged.
    const PlanBounds bounds = plan_bounds(options, host);
    const ShownRule shown = shown_rule(read_rule_at_entry(*parameter, host, host, bounds.start), host, bounds.start);
    sink.rule_read(shown);

    SimulatedPlatform simulated(bounds.start);
    simulated.discard_reports();  // nobody reads the simulated journal
    const long passes_shown = plan_passes(sink, shown.schedule, simulated, bounds);
    if (passes_shown == 0 && bounds.count > 0 && bounds.before) sink.note(empty_range_note(options, bounds));
  } catch (const ProgramEnd& end) {
    sink.plan_ended(&end);
    return;
  }
  sink.plan_ended(nullptr);
}

long plan_passes(PlanSink& sink, const TransitionSchedule& schedule, SimulatedPlatform& simulated,
                 const PlanBounds& bounds) {
  StepMemory memory;
  return plan_passes(sink, schedule, simulated, bounds, memory);
}

long plan_passes(PlanSink& sink, const TransitionSchedule& schedule, SimulatedPlatform& simulated,
                 const PlanBounds& bounds, StepMemory& memory) {
  PlannedPass pass;
  long shown = 0;
  while (shown < bounds.count) {
    simulated.clear_records();
    pass.outcome = run_daemon_pass(schedule, simulated, memory);
    if (pass.outcome.nothing_ahead) {
      sink.note(nothing_ahead_note(pass.outcome.reading));
      return -1;
    }
    const std::int64_t instant = pass.outcome.next.instant;
    if (bounds.before && instant >= *bounds.before) break;
    if (bounds.shown_from && instant < *bounds.shown_from) continue;
    if (!pass.outcome.shifted()) continue;  // a sleep cut short: the next pass starts afresh
    take_records(pass, simulated);
    sink.pass_made(pass);
    ++shown;
  }
  return shown;
}

void PlanKeeper::rule_read(const ShownRule& shown) {
  if (keep_all_) plan_.rule = shown;
  if (output_ != nullptr) output_->rule_read(shown);
}

void PlanKeeper::installed(const InstalledView& view) {
  if (keep_all_) plan_.installed = view;
  if (output_ != nullptr) output_->installed(view);
}

void PlanKeeper::note(const std::string& text) {
  plan_.notes.push_back(text);
  if (output_ != nullptr) output_->note(text);
}

void PlanKeeper::pass_made(const PlannedPass& pass) {
  if (keep_all_) plan_.passes.push_back(pass);
  if (output_ != nullptr) output_->pass_made(pass);
}

void PlanKeeper::plan_ended(const ProgramEnd* end) {
  if (end != nullptr) plan_.end = *end;
  if (output_ != nullptr) output_->plan_ended(end);
}

}  // namespace scd
