#include "plan/plan_json.hpp"

#include "plan/json_writer.hpp"
#include "plan/plan_format.hpp"

namespace scd {

namespace {
void write_rule(JsonWriter& json, const TIME_ZONE_RULE& rule) {
  json.begin_object();
  json.key("STD_NAME").string(name_text(rule.STD_NAME));
  json.key("STD_OFFSET").raw_number(offset_text(rule.STD_OFFSET));
  json.key("DST_NAME").string(name_text(rule.DST_NAME));
  json.newline(11).key("START_MONTH").number(rule.START_MONTH);
  json.key("START_WEEK").number(rule.START_WEEK);
  json.key("START_DAY").number(rule.START_DAY);
  json.key("START_TIME").number(rule.START_TIME);
  json.newline(11).key("END_MONTH").number(rule.END_MONTH);
  json.key("END_WEEK").number(rule.END_WEEK);
  json.key("END_DAY").number(rule.END_DAY);
  json.key("END_TIME").number(rule.END_TIME);
  json.newline(11).key("SHIFT").number(rule.SHIFT);
  json.end_object();
}

void write_pass(JsonWriter& json, const PlannedPass& pass) {
  const PassOutcome& outcome = pass.outcome;
  json.begin_object();
  json.key("now").string(timestamp_text(outcome.NOW_STAMP).data());
  json.key("transition").string(outcome.next.transition == Transition::start ? "start" : "end");
  json.newline(5).key("wait_seconds").number(outcome.next.WAIT_SECONDS);
  if (pass.clock_shift) {
    json.newline(5).key("sleep_ms").begin_array();
    for (std::int32_t ms : pass.sleep_ms) json.number(ms);
    json.end_array();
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
