/*
 * Writes the plan as a single JSON object while it is being made, so nothing is held back for the
 * end. The sink calls arrive as rule, installed daemon, passes and end, and each adds its keys
 * through the one JsonWriter, whose comma state links them. Flags remember what is already open:
 * begin() opens the document once, open_passes() the array once, and plan_ended() closes both. It
 * must therefore be the last call, and without it the document stays unclosed.
 */
#include "plan/plan_json.hpp"

#include <cstdlib>
#include <cstring>

#include "plan/plan_format.hpp"

#include "calendar/time_span.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

namespace {
std::string_view form_name(RuleForm form) {
  switch (form) {
    case RuleForm::posix_tz: return "posix";
    case RuleForm::zone_name: return "zone";
    case RuleForm::native: break;
  }
  return "native";
}

std::string_view record_name(InstalledView::Record record) {
  switch (record) {
    case InstalledView::Record::made: return "made";
    case InstalledView::Record::under_way: return "under_way";
    case InstalledView::Record::malformed: return "malformed";
    case InstalledView::Record::unreadable: return "unreadable";
    case InstalledView::Record::none: break;
  }
  return "none";
}

// The array has no terminator to rely on, so the length comes from its size.
std::string_view field_text(const std::array<char, 3>& name) { return {name.data(), name.size()}; }

// The standard offset as the native form writes it, hours west of UTC with
// one decimal, cut toward zero: -18'000 -> "5.0", 1800 -> "-0.5".
void write_offset(JsonWriter& json, std::int32_t seconds_east) {
  // 360 seconds are a tenth of an hour, and the sign turns because the native form counts west.
  // 20'700 s east (5 h 45 min) is -57.5 tenths, cut to -57 and written "-5.7"; STD_UTC_OFFSET
  // below carries the exact seconds.
  const std::int32_t tenths = -seconds_east / 360;
  const int magnitude = std::abs(tenths);
  char text[8];
  std::size_t length = 0;
  // The sign is taken from the tenths, not the seconds, so an offset of 300 s, which cuts to 0
  // tenths, is written "0.0" and not "-0.0".
  if (tenths < 0) text[length++] = '-';
  // The tens digit of the hours appears only from 10 hours on: 100 tenths give "10.0", 95 give
  // "9.5".
  if (magnitude >= 100) text[length++] = static_cast<char>('0' + magnitude / 100);
  text[length++] = static_cast<char>('0' + magnitude / 10 % 10);
  text[length++] = '.';
  text[length++] = static_cast<char>('0' + magnitude % 10);
  json.raw_number({text, length});
}

// The twelve fields of the native record (record_of the schedule), then the
// schedule's times in full: the names as written, the offsets in seconds
// east of UTC.
void write_rule(JsonWriter& json, const TimeZoneRule& rule, const TransitionSchedule& schedule) {
  json.begin_object();
  json.key("STD_NAME").string(field_text(rule.std_name));
  json.key("STD_OFFSET");
  write_offset(json, rule.std_utc_offset);
  json.key("DST_NAME").string(field_text(rule.dst_name));
  // Column 11 puts the key under STD_NAME: 2 blanks of indent, 8 characters of key with its colon
  // and blank, and the brace.
  json.newline(11).key("START_MONTH").number(rule.start.month);
  json.key("START_WEEK").number(rule.start.week);
  json.key("START_DAY").number(rule.start.day);
  json.key("START_TIME").number(rule.start.time);
  json.newline(11).key("END_MONTH").number(rule.end.month);
  json.key("END_WEEK").number(rule.end.week);
  json.key("END_DAY").number(rule.end.day);
  json.key("END_TIME").number(rule.end.time);
  json.newline(11).key("SHIFT").number(rule.shift);
  // Both keys are written when either rule uses them, so a reader finds the pair or neither.
  if (rule.start.days_after != 0 || rule.end.days_after != 0) {
    // A POSIX day of the year n: 1 January and that many days after it.
    json.newline(11).key("START_DAYS_AFTER").number(rule.start.days_after);
    json.key("END_DAYS_AFTER").number(rule.end.days_after);
  }
  json.newline(11).key("STD_FULL_NAME").string(schedule.standard.name);
  json.key("STD_UTC_OFFSET").number(schedule.standard.utc_offset);
  json.newline(11).key("DST_FULL_NAME").string(schedule.daylight.name);
  json.key("DST_UTC_OFFSET").number(schedule.daylight.utc_offset);
  json.end_object();
}

}  // namespace

void PlanJson::rule_read(const ShownRule& shown) {
  begin();
  json_.newline(2).key("text").string(shown.text);
  json_.key("form").plain_string(form_name(shown.form));
  if (!shown.source.empty()) json_.newline(2).key("source").string(shown.source);
  if (!shown.note.empty()) json_.newline(2).key("note").string(shown.note);
  json_.newline(2).key("rule");
  write_rule(json_, record_of(shown.schedule), shown.schedule);
  // Set only once the rule is written: open_passes() tests it, so a plan that never got a rule has
  // no "passes" key.
  rule_shown_ = true;
}

void PlanJson::installed(const InstalledView& view) {
  begin();
  json_.newline(2).key("installed").begin_object();
  json_.newline(4).key("rule_file").string(view.rule_file);
  json_.newline(4).key("state_directory").string(view.state_directory);
  json_.newline(4).key("daemon").begin_object().key("running");
  switch (view.daemon.kind) {
    case DirectoryHolder::Kind::daemon:
      json_.boolean(true);
      // A pid of 0 or less is left out: the daemon is then reported as running with no "pid" key.
      if (view.daemon.pid > 0) json_.key("pid").number(view.daemon.pid);
      break;
    case DirectoryHolder::Kind::nobody: json_.boolean(false); break;
    case DirectoryHolder::Kind::unknown:
      // raw_number serves for the bare word null, which must go out without quotes. It tells
      // "could not find out" apart from false, and the error says why.
      json_.raw_number("null").key("error").string(std::strerror(view.daemon.system_errno));
      break;
  }
  json_.end_object();
  json_.newline(4).key("catch_up").boolean(view.catch_up);
  json_.newline(4).key("record").plain_string(record_name(view.record));
  if (view.record == InstalledView::Record::unreadable)
    json_.key("record_error").string(std::strerror(view.record_errno));
  json_.newline(4).key("last_step");
  if (view.last_step) {
    json_.begin_object().key("transition").plain_string(transition_name(view.last_step->transition));
    json_.key("instant").wall_time({view.last_step->instant, 0}, false);
    json_.key("shift_seconds").number(view.last_step->shift);
    json_.key("of_this_rule").boolean(view.record_of_this_rule).end_object();
  } else {
    json_.raw_number("null");
  }
  json_.newline(4).key("start_log").begin_array();
  for (const std::string& line : view.start_lines) json_.newline(6).string(line);
  // The closing bracket gets its own line only after log lines; an empty log stays "[]".
  if (!view.start_lines.empty()) json_.line_break(4);
  json_.end_array();
  if (!view.status.empty()) json_.newline(4).key("status").string(view.status);
  json_.line_break(2).end_object();
}

// Does nothing when the array is open already, when --count 0 asked for no passes, or before a
// rule was shown. Opening it late, at the first pass or at the end, keeps "installed" ahead of it
// in the document.
void PlanJson::open_passes() {
  if (passes_open_ || !with_passes_ || !rule_shown_) return;
  json_.newline(2).key("passes").begin_array();
  passes_open_ = true;
}

void PlanJson::pass_made(const PlannedPass& pass) {
  const PassOutcome& outcome = pass.outcome;
  // The pass below is an element of this array, so rule_read() must have come first.
  open_passes();
  any_pass_ = true;
  json_.newline(4).begin_object();
  json_.key("now").wall_time(outcome.reading, true);
  json_.key("transition").plain_string(transition_name(outcome.next.transition));
  // Column 5 is one past the brace at column 4, so the keys line up under "now".
  json_.newline(5).key("instant").wall_time({outcome.next.instant, 0}, false);
  json_.key("wait_seconds").number(seconds_until(outcome.reading, outcome.next.instant));
  json_.newline(5).key("sleep_ms").begin_array();
  // The writer puts the commas: begin_array() clears its flag and each number sets it, so two
  // sleeps read [500, 250].
  for (const std::int64_t ms : pass.sleep_ms) json_.number(ms);
  json_.end_array();
  json_.newline(5).key("shift_seconds").number(outcome.next.shift);
  json_.newline(5).key("clock_before").wall_time(pass.clock_shift.before, true);
  json_.newline(5).key("clock_after").wall_time(pass.clock_shift.after, true);
  json_.newline(5).key("pause_ms").number(pass.pause_ms);
  json_.end_object();
}

// A null `end` means that the daemon would not have ended, and no "error" key is written.
void PlanJson::plan_ended(const ProgramEnd* end) {
  begin();
  // Opens the array here when no pass did, so a shown rule without passes still gives "passes":
  // [].
  open_passes();
  if (passes_open_) {
    if (any_pass_) json_.line_break(2);
    json_.end_array();
  }
  if (end != nullptr) {
    json_.newline(2).key("error").begin_object();
    json_.key("exit_status").number(end->exit_status());
    json_.key("message").string(end->message());
    json_.end_object();
  }
  json_.line_break(0).end_object();
  // Put on the stream directly, as the newline follows the document and is no part of it.
  out_.put('\n');
}

void PlanJson::begin() {
  if (begun_) return;
  json_.begin_object();
  begun_ = true;
}

}  // namespace scd
