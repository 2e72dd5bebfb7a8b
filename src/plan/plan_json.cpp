#include "plan/plan_json.hpp"

#include "plan/json_writer.hpp"
#include "plan/plan_format.hpp"

namespace scd {

namespace {
void write_rule(JsonWriter& json, const TimeZoneRule& rule) {
  json.begin_object();
  json.key("STD_NAME").string(name_text(rule.std_name));
  json.key("STD_OFFSET").raw_number(offset_text(rule.std_offset));
  json.key("DST_NAME").string(name_text(rule.dst_name));
  json.newline(11).key("START_MONTH").number(rule.start_month);
  json.key("START_WEEK").number(rule.start_week);
  json.key("START_DAY").number(rule.start_day);
  json.key("START_TIME").number(rule.start_time);
  json.newline(11).key("END_MONTH").number(rule.end_month);
  json.key("END_WEEK").number(rule.end_week);
  json.key("END_DAY").number(rule.end_day);
  json.key("END_TIME").number(rule.end_time);
  json.newline(11).key("SHIFT").number(rule.shift);
  json.end_object();
}

void write_pass(JsonWriter& json, const PlannedPass& pass) {
  const PassOutcome& outcome = pass.outcome;
  json.begin_object();
  json.key("now").string(timestamp_text(outcome.now_stamp).data());
  json.key("transition").string(outcome.next.transition == Transition::start ? "start" : "end");
  json.newline(5).key("wait_seconds").number(outcome.next.wait_seconds);
  if (pass.clock_shift || pass.clock_after_setting) {
    json.newline(5).key("sleep_ms").begin_array();
    for (std::int32_t ms : pass.sleep_ms) json.number(ms);
    json.end_array();
  }
  if (pass.clock_after_setting) {
    // Someone else set the clock during the sleep: no step, no pause.
    json.newline(5).key("clock_set_to").string(wall_time_text(*pass.clock_after_setting));
    json.key("restarted").boolean(true);
    json.end_object();
    return;
  }
  if (pass.clock_shift) {
    json.newline(5).key("shift_seconds").number(outcome.shift_seconds);
    json.newline(5).key("clock_before").string(wall_time_text(pass.clock_shift->before));
    json.newline(5).key("clock_after").string(wall_time_text(pass.clock_shift->after));
  } else {
    json.key("skipped").boolean(true);
  }
  json.newline(5).key("pause_ms").number(pass.pause_ms);
  json.end_object();
}
}  // namespace

std::string plan_json(const Plan& plan, bool with_passes) {
  JsonWriter json;
  json.begin_object();
  if (plan.rule) {
    json.newline(2).key("rule");
    write_rule(json, *plan.rule);
  }
  if (plan.rule && (with_passes || !plan.passes.empty())) {
    json.newline(2).key("passes").begin_array();
    for (const PlannedPass& pass : plan.passes) {
      json.newline(4);
      write_pass(json, pass);
    }
    if (!plan.passes.empty()) json.line_break(2);
    json.end_array();
  }
  if (plan.end) {
    json.newline(2).key("error").begin_object();
    json.key("exit_status").number(plan.end->exit_status());
    json.key("message").string(plan.end->message());
    json.end_object();
  }
  json.line_break(0).end_object();
  std::string text = json.text();
  text += '\n';
  return text;
}

}  // namespace scd
