#include "plan/plan_text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/printable_byte.hpp"
#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"
#include "calendar/time_span.hpp"
#include "plan/plan_format.hpp"
#include "step/step_record.hpp"
#include "tzrule/rule_words.hpp"
#include "tzrule/time_zone_rule.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

namespace {
std::string_view form_words(RuleForm form) {
  switch (form) {
    case RuleForm::posix_tz: return "POSIX TZ string";
    case RuleForm::zone_name: return "zone name";
    case RuleForm::native: break;
  }
  // Reached for native, and for a value outside the enum; with no default case, a compiler can
  // warn when a new form is left out.
  return "native form";
}

void put_quoted(OutputStream& out, std::string_view name) {
  out.put('"');
  put_printable(out, name);
  out.put('"');
}

constexpr std::size_t line_width = 80;
constexpr std::string_view continuation = "          ";  // as wide as each label

// The text as put_printable writes it.
std::string printable(std::string_view text) {
  std::string shown;
  for_each_printable_piece(text, [&shown](std::string_view piece) { shown.append(piece); });
  return shown;
}

// The words of `text`, at its blanks.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end != at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The label, then the words with a blank between them, a line at a time:
// a word that would pass the 80th column begins the next line, indented as
// the label's text. A word longer than a line (a long rule text) stands
// whole on its line.
void put_wrapped(OutputStream& out, std::string_view label, const std::vector<std::string>& words) {
  out.put(label);
  std::size_t column = label.size();
  bool line_begun = false;
  for (const std::string& word : words) {
    if (line_begun && column + 1 + word.size() > line_width) {
      out.put('\n');
      out.put(continuation);
      column = continuation.size();
      line_begun = false;
    }
    if (line_begun) {
      out.put(' ');
      ++column;
    }
    out.put(word);
    column += word.size();
    line_begun = true;
  }
  out.put('\n');
}

void put_rule_line(OutputStream& out, const ShownRule& shown) {
  if (shown.text.empty()) {
    put_wrapped(out, "Rule:     ", {default_rule_text, "(the built-in default)"});
    return;
  }
  // The rule text is one word, as a line break inside it would change it;
  // its form another.
  std::string form = std::string(form_words(shown.form));
  if (shown.from_tz) form += ", from " + (shown.source.empty() ? std::string("TZ") : printable(shown.source));
  std::vector<std::string> words = words_of("(" + form + ")");
  words.insert(words.begin(), printable(shown.text));
  put_wrapped(out, "Rule:     ", words);
  if (!shown.zone_rule.empty()) {
    put_wrapped(out, continuation, {"its", "file's", "yearly", "rule:", printable(shown.zone_rule)});
  }
  if (!shown.note.empty()) put_wrapped(out, "Note:     ", words_of(printable(shown.note)));
}

// "Sun 1996-04-07 01:00:00"
void put_day_and_time(OutputStream& out, WallTime time) {
  out.put(weekday_abbreviation(split_days(time.seconds).days));
  out.put(' ');
  put_wall_time(out, time, false);
}

// "02:00:00", or "Mon 00:30:00" when the shift carried the clock into
// another day than `before`'s.
void put_clock_after(OutputStream& out, WallTime before, WallTime after) {
  const std::int64_t day = split_days(after.seconds).days;
  if (day != split_days(before.seconds).days) {
    out.put(weekday_abbreviation(day));
    out.put(' ');
  }
  put_clock(out, split_days(after.seconds).second_of_day, 2, true);
}

// "+3600 s", "-1800 s"
std::string shift_words(std::int32_t shift) { return (shift < 0 ? "" : "+") + std::to_string(shift) + " s"; }

std::string daemon_words(const InstalledView& view) {
  const DirectoryHolder& daemon = view.daemon;
  switch (daemon.kind) {
    case DirectoryHolder::Kind::daemon:
      return "running" + (daemon.pid > 0 ? ", pid " + std::to_string(daemon.pid) : std::string()) + " (it holds " +
             view.state_directory + ")";
    case DirectoryHolder::Kind::nobody: return "not running (nothing holds " + view.state_directory + ")";
    case DirectoryHolder::Kind::unknown: break;
  }
  return "not known: cannot look at " + view.state_directory + ": " + std::strerror(daemon.system_errno);
}

std::string last_step_words(const InstalledView& view) {
  const std::string record = view.state_directory + "/" + step_record_file;
  switch (view.record) {
    case InstalledView::Record::none: return "none (no step record " + record + ")";
    case InstalledView::Record::malformed:
      return "not known: " + record + " is no whole step record (the daemon sets it aside at start)";
    case InstalledView::Record::unreadable:
      return "not known: cannot read " + record + ": " + std::strerror(view.record_errno) + " (root can read it)";
    case InstalledView::Record::made:
    case InstalledView::Record::under_way: break;
  }
  const TransitionAt& step = *view.last_step;
  std::string words =
      std::string("the ") + transition_name(step.transition) + " at " +
      std::string(timestamp_text(WallTime{step.instant, 0}).data(), 19) + " (" + shift_words(step.shift) + "), " +
      (view.record == InstalledView::Record::made ? "made" : "under way: cut short when the daemon stopped");
  if (!view.record_of_this_rule) words += ", by another rule";
  return words + "; record " + record;
}

// "the changes its file lists, up to 1995", on the clock at held_until (a
// file that keeps one offset until then: "none up to 1995"), then what follows:
// the yearly rule, when the schedule has one.
void put_listed_line(OutputStream& out, const ListedChanges& listed, bool yearly) {
  const std::int64_t held = held_until_on_clock(listed);
  const auto year = static_cast<std::uint32_t>(civil_from_days(split_days(held).days).year);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04u,", year);
  std::vector<std::string> words =
      words_of(listed.count == 0 ? "the changes its file lists: none up to" : "the changes its file lists, up to");
  words.emplace_back(digits);
  const char* then = yearly               ? "then each year:"
                     : listed.future_told ? "then none"
                                          : "then none: the file tells nothing after";
  for (std::string& word : words_of(then)) words.push_back(std::move(word));
  if (!listed.future_told) {
    const auto until = timestamp_text(WallTime{held, 0});
    words.emplace_back(until.data(), 10);
    words.emplace_back(until.data() + 11, 8);
  }
  put_wrapped(out, "Listed:   ", words);
}
}  // namespace

void PlanText::installed(const InstalledView& view) {
  put_wrapped(out_, "Daemon:   ", words_of(daemon_words(view)));
  put_wrapped(
      out_, "Catch-up: ",
      words_of(view.catch_up ? "on (SCD_CATCH_UP=1 in the rule file: a missed transition is made once at start)"
                             : "off (SCD_CATCH_UP=1 in the rule file makes a missed transition once at start)"));
  put_wrapped(out_, "Last:     ", words_of(printable(last_step_words(view))));
  for (const std::string& line : view.start_lines) put_wrapped(out_, "At start: ", words_of(printable(line)));
  if (!view.status.empty()) put_wrapped(out_, "Status:   ", words_of(printable(view.status)));
}

// The schedule in its order: its times, the zone's listed changes, then
// the yearly rule.
void PlanText::rule_read(const ShownRule& shown) {
  const TransitionSchedule& schedule = shown.schedule;
  put_rule_line(out_, shown);
  out_.put("Standard: ");
  put_quoted(out_, schedule.standard.name);
  out_.put(", ");
  put_utc_offset(out_, schedule.standard.utc_offset);
  out_.put('\n');
  // A zone whose file tells nothing more still has its own daylight time.
  if (schedule.yearly || schedule.shift() != 0) {
    out_.put("Daylight: ");
    put_quoted(out_, schedule.daylight.name);
    out_.put(", ");
    put_utc_offset(out_, schedule.daylight.utc_offset);
    out_.put(", clocks ");
    put_shift_words(out_, schedule.shift());
    out_.put(" ahead\n");
  }
  if (schedule.listed.held_until) put_listed_line(out_, schedule.listed, schedule.yearly.has_value());
  if (!schedule.yearly) return;
  out_.put("Starts:   ");
  out_.put(transition_in_words(schedule.yearly->start));
  out_.put("\nEnds:     ");
  out_.put(transition_in_words(schedule.yearly->end));
  out_.put('\n');
}

void PlanText::pass_made(const PlannedPass& pass) {
  if (!any_pass_) out_.put('\n');
  any_pass_ = true;
  const PassOutcome& o = pass.outcome;
  put_day_and_time(out_, pass.clock_shift.before);
  out_.put(" -> ");
  put_clock_after(out_, pass.clock_shift.before, pass.clock_shift.after);
  out_.put("  ");
  out_.put_padded(transition_name(o.next.transition), 5);
  out_.put("  ");
  put_shift(out_, o.next.shift);
  out_.put("  in ");
  put_duration(out_, seconds_until(o.reading, o.next.instant));
  out_.put('\n');
}

}  // namespace scd
