#include "plan/plan_json.hpp"

#include <cstdlib>

#include "plan/plan_format.hpp"

#include "calendar/time_span.hpp"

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

std::string_view field_text(const std::array<char, 3>& name) { return {name.data(), name.size()}; }

// The standard offset as the native form writes it, hours west of UTC with
// one decimal, cut toward zero: -18'000 -> "5.0", 1800 -> "-0.5".
void write_offset(JsonWriter& json, std::int32_t seconds_east) {
  const std::int32_t tenths = -seconds_east / 360;
  const int magnitude = std::abs(tenths);
  char text[8];
  std::size_t length = 0;
  if (tenths < 0) text[length++] = '-';
  if (magnitude >= 100) text[length++] = static_cast<char>('0' + magnitude / 100);
  text[length++] = static_cast<char>('0' + magnitude / 10 % 10);
  text[length++] = '.';
  text[length++] = static_cast<char>('0' + magnitude % 10);
  json.raw_number({text, length});
}

void write_rule(JsonWriter& json, const TimeZoneRule& rule) {
  json.begin_object();
  json.key("STD_NAME").string(field_text(rule.std_name));
  json.key("STD_OFFSET");
  write_offset(json, rule.std_utc_offset);
  json.key("DST_NAME").string(field_text(rule.dst_name));
  json.newline(11).key("START_MONTH").number(rule.start.month);
  json.key("START_WEEK").number(rule.start.week);
  json.key("START_DAY").number(rule.start.day);
  json.key("START_TIME").number(rule.start.time);
  json.newline(11).key("END_MONTH").number(rule.end.month);
  json.key("END_WEEK").number(rule.end.week);
  json.key("END_DAY").number(rule.end.day);
  json.key("END_TIME").number(rule.end.time);
  json.newline(11).key("SHIFT").number(rule.shift);
  json.end_object();
}

}  // namespace

void PlanJson::rule_read(const ShownRule& shown) {
  begin();
  json_.newline(2).key("text").string(shown.text);
  json_.key("form").plain_string(form_name(shown.form));
  if (!shown.note.empty()) json_.newline(2).key("note").string(shown.note);
  json_.newline(2).key("rule");
  write_rule(json_, shown.rule);
  if (with_passes_) {
    json_.newline(2).key("passes").begin_array();
    passes_open_ = true;
  }
}

void PlanJson::pass_made(const PlannedPass& pass) {
  const PassOutcome& outcome = pass.outcome;
  any_pass_ = true;
  json_.newline(4).begin_object();
  json_.key("now").wall_time(outcome.reading, true);
  json_.key("transition").plain_string(transition_name(outcome.next.transition));
  json_.newline(5).key("instant").wall_time({outcome.next.instant, 0}, false);
  json_.key("wait_seconds").number(seconds_until(outcome.reading, outcome.next.instant));
  json_.newline(5).key("sleep_ms").begin_array();
  for (const std::int64_t ms : pass.sleep_ms) json_.number(ms);
  json_.end_array();
  if (pass.clock_after_setting) {
    // Someone else set the clock during the sleep: no step, no pause.
    json_.newline(5).key("clock_set_to").wall_time(*pass.clock_after_setting, true);
    json_.key("restarted").boolean(true).end_object();
    return;
  }
  json_.newline(5).key("shift_seconds").number(outcome.next.shift);
  if (pass.clock_shift) {
    json_.newline(5).key("clock_before").wall_time(pass.clock_shift->before, true);
    json_.newline(5).key("clock_after").wall_time(pass.clock_shift->after, true);
  }
  json_.newline(5).key("pause_ms").number(pass.pause_ms);
  json_.end_object();
}

void PlanJson::plan_ended(const ProgramEnd* end) {
  begin();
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
  out_.put('\n');
}

void PlanJson::begin() {
  if (begun_) return;
  json_.begin_object();
  begun_ = true;
}

}  // namespace scd
