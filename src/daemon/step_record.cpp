#include "daemon/step_record.hpp"

#include <cstdio>

#include "runtime/local_time_text.hpp"
#include "runtime/local_timestamp.hpp"

namespace scd {

namespace {
constexpr std::string_view header = "seasonal-clock-daemon step record 1\n";
constexpr std::string_view rule_prefix = "rule ";
constexpr std::string_view made_prefix = "made ";

std::string rule_line(const TimeZoneRule& rule) {
  char line[160];
  std::snprintf(line, sizeof line, "rule %d,%d,%d,%d,%d,%d,%d,%d,%d\n", rule.start_month, rule.start_week, rule.start_day,
                rule.start_time, rule.end_month, rule.end_week, rule.end_day, rule.end_time, rule.shift);
  return line;
}

// The next line with its '\n', or nothing when the text has none left.
std::optional<std::string_view> take_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end + 1);
  text.remove_prefix(end + 1);
  return line;
}

// stamp = YYYY-MM-DD HH:MM:SS, exactly as the record writes it
std::optional<std::int64_t> stamp_seconds(std::string_view text) {
  if (text.size() != 19 || text[10] != ' ') return std::nullopt;
  const std::optional<WallTime> time = read_local_time_text(text);
  if (!time) return std::nullopt;
  return time->seconds;
}

// made = "made " ("start" | "end") " " stamp "\n"
std::optional<MadeStep> made_step(std::string_view line) {
  if (!line.starts_with(made_prefix)) return std::nullopt;
  line.remove_prefix(made_prefix.size());
  line.remove_suffix(1);
  Transition transition = Transition::start;
  if (line.starts_with("start ")) {
    line.remove_prefix(6);
  } else if (line.starts_with("end ")) {
    transition = Transition::end;
    line.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  const std::optional<std::int64_t> instant = stamp_seconds(line);
  if (!instant) return std::nullopt;
  return MadeStep{transition, *instant};
}
}  // namespace

std::string step_record_text(const TimeZoneRule& rule, const MadeStep& step) {
  const auto stamp = timestamp_text(timestamp_of({step.instant, 0}));
  std::string text(header);
  text += rule_line(rule);
  text += made_prefix;
  text += step.transition == Transition::start ? "start " : "end ";
  text.append(stamp.data(), 19);
  text += '\n';
  return text;
}

RecordReading read_step_record(std::string_view text, const TimeZoneRule& rule) {
  const RecordReading malformed{RecordReading::Kind::malformed, {}};
  const std::optional<std::string_view> first = take_line(text);
  const std::optional<std::string_view> second = take_line(text);
  const std::optional<std::string_view> third = take_line(text);
  if (!first || *first != header || !second || !second->starts_with(rule_prefix) || !third || !text.empty()) {
    return malformed;
  }
  const std::optional<MadeStep> step = made_step(*third);
  if (!step) return malformed;
  if (*second != rule_line(rule)) return {RecordReading::Kind::foreign, *step};
  return {RecordReading::Kind::valid, *step};
}

}  // namespace scd
