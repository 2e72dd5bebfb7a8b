/*
 * Writes the step record as three lines of text and reads it back strictly. The take_ functions
 * each cut what they accept off the front of a view, so a line is well formed only if the expected
 * remainder is left at the end. Reading checks the form first and the rule second, which separates
 * a damaged record from an intact one of another rule. The writer and the grammar must change
 * together, or the daemon would reject its own records.
 */
#include "daemon/step_record.hpp"

#include <cstdio>

#include "runtime/integer_text.hpp"
#include "runtime/local_time_text.hpp"
#include "runtime/local_timestamp.hpp"

namespace scd {

namespace {
constexpr std::string_view header = "seasonal-clock-daemon step record 1\n";
constexpr std::string_view rule_prefix = "rule ";
constexpr std::string_view made_prefix = "made ";

constexpr std::string_view listed_prefix = " listed ";
constexpr std::size_t digest_digits = 16;
constexpr int rule_items = 9;

std::string rule_line(const TimeZoneRule& rule) {
  // Stays "-" unless a yearly rule follows the listed changes. Nine integers of up to 11
  // characters and 8 commas make 107, so the buffer holds any values.
  char items[128] = "-";
  if (rule.listed.yearly_rule_follows) {
    std::snprintf(items, sizeof items, "%d,%d,%d,%d,%d,%d,%d,%d,%d", rule.start_month, rule.start_week, rule.start_day,
                  rule.start_time, rule.end_month, rule.end_week, rule.end_day, rule.end_time, rule.shift);
  }
  char listed[64] = "";
  if (rule.listed.count != 0) {
    // The digest is padded with zeros to 16 lowercase digits, the exact form take_listed demands;
    // a digest of 0xab is written as 14 zeros and "ab".
    std::snprintf(listed, sizeof listed, " listed %u %016llx", static_cast<unsigned>(rule.listed.count),
                  static_cast<unsigned long long>(rule.listed.digest));
  }
  return std::string("rule ") + items + listed + "\n";
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }

// digits = digit {digit}
bool take_digits(std::string_view& text) {
  // Only the length of the number matters here; its value is not used.
  const std::size_t n = read_integer_text(text, 0, 0).length;
  text.remove_prefix(n);
  return n > 0;
}

// items = "-" | integer "," integer ... (nine), integer = ["-"] digits
bool take_items(std::string_view& text) {
  // A "-" with a digit after it is the sign of a first item, as in "-1,0", and goes on to the
  // loop; any other leading "-" stands for all nine items.
  if (text.starts_with("-") && !(text.size() > 1 && is_digit(text[1]))) {
    text.remove_prefix(1);
    return true;
  }
  for (int i = 0; i < rule_items; ++i) {
    if (i > 0) {
      if (!text.starts_with(",")) return false;
      text.remove_prefix(1);
    }
    if (text.starts_with("-")) text.remove_prefix(1);
    if (!take_digits(text)) return false;
  }
  return true;
}

// listed = " listed " digits " " hex digit x 16
bool take_listed(std::string_view& text) {
  if (!text.starts_with(listed_prefix)) return false;
  text.remove_prefix(listed_prefix.size());
  if (!take_digits(text) || !text.starts_with(" ")) return false;
  text.remove_prefix(1);
  for (std::size_t i = 0; i < digest_digits; ++i) {
    // The size is tested before the character is read, so a digest cut short fails here and the
    // removal below always has 16 characters to take.
    if (i >= text.size() || !is_hex_digit(text[i])) return false;
  }
  text.remove_prefix(digest_digits);
  return true;
}

// rule = "rule " items [listed] "\n"
bool is_rule_line(std::string_view line) {
  if (!line.starts_with(rule_prefix)) return false;
  line.remove_prefix(rule_prefix.size());
  if (!take_items(line)) return false;
  if (line.starts_with(listed_prefix) && !take_listed(line)) return false;
  // Whatever the items and the listed part did not consume must be the newline alone, so trailing
  // text fails here.
  return line == "\n";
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
  // The date fills indexes 0 to 9, as in "1996-10-27", which puts the separating blank at index
  // 10.
  if (text.size() != 19 || text[10] != ' ') return std::nullopt;
  const std::optional<WallTime> time = read_local_time_text(text);
  if (!time) return std::nullopt;
  return time->seconds;
}

// made = "made " ("start" | "end") " " stamp "\n"
std::optional<MadeStep> made_step(std::string_view line) {
  if (!line.starts_with(made_prefix)) return std::nullopt;
  line.remove_prefix(made_prefix.size());
  // Drops the newline. The line must come from take_line, which guarantees one at the end, so the
  // view is not empty here.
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
  const auto stamp = timestamp_text(WallTime{step.instant, 0});
  std::string text(header);
  text += rule_line(rule);
  text += made_prefix;
  text += transition_name(step.transition);
  text += ' ';
  // Only the first 19 characters, date and time to the second, are taken; stamp_seconds accepts no
  // other length.
  text.append(stamp.data(), 19);
  text += '\n';
  return text;
}

RecordReading read_step_record(std::string_view text, const TimeZoneRule& rule) {
  const RecordReading malformed{RecordReading::Kind::malformed, {}};
  // Each call moves text past the line it returns, so the three must run in this order. A last
  // line without its newline gives nothing, which is how a record cut short is noticed.
  const std::optional<std::string_view> first = take_line(text);
  const std::optional<std::string_view> second = take_line(text);
  const std::optional<std::string_view> third = take_line(text);
  if (!first || *first != header || !second || !is_rule_line(*second) || !third || !text.empty()) {
    return malformed;
  }
  // The step is parsed before the rules are compared, so a record with a broken step is malformed
  // even if it belongs to another rule.
  const std::optional<MadeStep> step = made_step(*third);
  if (!step) return malformed;
  // The rule is compared as text with the line this rule would be written as. If the shift was
  // 3600 and is now 7200, the last item differs and the record is foreign; its step is still
  // returned.
  if (*second != rule_line(rule)) return {RecordReading::Kind::foreign, *step};
  return {RecordReading::Kind::valid, *step};
}

}  // namespace scd
