/*
 * Turns a step record into its three lines of text and reads such text back. Reading is strict:
 * small parsers each take their part from the front of one string view, and the first that fails
 * makes the whole record malformed, so a parser may leave its view half consumed on failure.
 * Writing always gives format 2, while reading takes both formats. Whether a record belongs to a
 * schedule is settled by comparing rule lines as text, so the writer's exact form of that line is
 * what counts. Nothing here touches the disk or keeps state between calls.
 */
#include "step/step_record.hpp"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "base/integer_text.hpp"
#include "calendar/local_timestamp.hpp"

namespace scd {

namespace {
// The headers end in '\n' because take_line returns its line with it, so a plain comparison also
// proves that the line was complete.
constexpr std::string_view header_1 = "seasonal-clock-daemon step record 1\n";
constexpr std::string_view header_2 = "seasonal-clock-daemon step record 2\n";
constexpr std::string_view rule_prefix = "rule ";
constexpr std::string_view made_prefix = "made ";
constexpr std::string_view under_way_prefix = "under way ";
constexpr std::string_view shift_prefix = " shift ";
constexpr std::string_view boot_prefix = " boot ";
constexpr std::string_view offset_prefix = " offset ";

constexpr std::string_view listed_prefix = " listed ";
constexpr std::string_view since_prefix = " since ";
constexpr std::size_t digest_digits = 16;
constexpr int rule_items = 9;
constexpr std::int64_t largest_shift = std::numeric_limits<std::int32_t>::max();  // a catch-up's shifts together
constexpr std::size_t nanosecond_digits = 9;
constexpr std::int64_t largest_offset_seconds = 1'000'000'000'000;  // past the clock's years 1 .. 9999

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }

// digits = digit {digit}
bool take_digits(std::string_view& text) {
  // Only the length of the run of digits is used; the number's value is not looked at, so the
  // limit of 0 does not matter.
  const std::size_t n = read_integer_text(text, 0, 0).length;
  text.remove_prefix(n);
  return n > 0;
}

// Takes `word` when the text starts with it.
bool take(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// items = "-" | integer "," integer ... (nine), integer = ["-"] digits
bool take_items(std::string_view& text) {
  // A "-" stands for no items only when no digit follows: "-\n" and "- listed ..." end here, while
  // "-1,..." goes on as the first of nine integers.
  if (text.starts_with("-") && !(text.size() > 1 && is_digit(text[1]))) {
    text.remove_prefix(1);
    return true;
  }
  for (int i = 0; i < rule_items; ++i) {
    if (i > 0 && !take(text, ",")) return false;
    take(text, "-");
    if (!take_digits(text)) return false;
  }
  return true;
}

// listed = " listed " digits " " hex digit x 16
bool take_listed(std::string_view& text) {
  if (!take(text, listed_prefix)) return false;
  if (!take_digits(text) || !take(text, " ")) return false;
  for (std::size_t i = 0; i < digest_digits; ++i) {
    if (i >= text.size() || !is_hex_digit(text[i])) return false;
  }
  text.remove_prefix(digest_digits);
  return true;
}

// The next line with its '\n', or nothing when the text has none left.
std::optional<std::string_view> take_line(std::string_view& text) {
  const std::size_t end = text.find('\n');
  // A last line without its '\n' counts as no line at all, which is how a record cut short in its
  // third line is found out.
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end + 1);
  text.remove_prefix(end + 1);
  return line;
}

// A signed integer of at most `largest` in magnitude: ["-"] digits
std::optional<std::int64_t> take_signed(std::string_view& text, std::int64_t largest) {
  const bool negative = take(text, "-");
  const IntegerText read = read_integer_text(text, 0, largest);
  if (read.length == 0 || read.too_large) return std::nullopt;
  text.remove_prefix(read.length);
  // The limit holds for the magnitude, so the range is the same on both sides of zero.
  return negative ? -read.value : read.value;
}

// stamp = YYYY-MM-DD HH:MM:SS, exactly as the record writes it
std::optional<std::int64_t> take_stamp(std::string_view& text) {
  // The date takes 10 characters, the blank one and the time 8. The size test comes first, as
  // text[10] must exist.
  if (text.size() < 19 || text[10] != ' ') return std::nullopt;
  const std::optional<WallTime> time = read_local_time_text(text.substr(0, 19));
  if (!time) return std::nullopt;
  text.remove_prefix(19);
  return time->seconds;
}

// rule = "rule " items [listed] [" since " stamp] "\n": its identity (up
// to its "since", with the '\n') and the reading it names, if any.
bool read_rule_line(std::string_view line, std::string& identity, std::optional<std::int64_t>& since) {
  const std::string_view whole = line;
  if (!take(line, rule_prefix) || !take_items(line)) return false;
  if (line.starts_with(listed_prefix) && !take_listed(line)) return false;
  // What has been taken so far is the whole line less what is left of it. "rule - since 2027-04-10
  // 12:00:00\n" gives "rule -\n", the form step_rule_line writes, so the two can be compared.
  identity = std::string(whole.substr(0, whole.size() - line.size())) + "\n";
  since.reset();
  if (take(line, since_prefix)) {
    since = take_stamp(line);
    if (!since) return false;
  }
  return line == "\n";
}

// transition = ("start" | "end") " " stamp [" shift " shift]; the shift in format 2 only
std::optional<TransitionAt> take_transition(std::string_view& text, bool with_shift) {
  TransitionAt at{};
  const auto named = [&](Transition which) {
    const std::string_view name = transition_name(which);
    // The blank must follow at once, so that a longer word beginning with the name is refused. The
    // one-character substr is empty, not out of range, when the text ends with the name.
    if (!text.starts_with(name) || text.substr(name.size(), 1) != " ") return false;
    text.remove_prefix(name.size() + 1);
    at.transition = which;
    return true;
  };
  if (!named(Transition::start) && !named(Transition::end)) return std::nullopt;
  const std::optional<std::int64_t> instant = take_stamp(text);
  if (!instant) return std::nullopt;
  at.instant = *instant;
  if (!with_shift) return at;
  if (!take(text, shift_prefix)) return std::nullopt;
  const std::optional<std::int64_t> shift = take_signed(text, largest_shift);
  if (!shift) return std::nullopt;
  // The cast loses nothing, since take_signed has held the magnitude to the largest 32-bit value.
  at.shift = static_cast<std::int32_t>(*shift);
  return at;
}

// boot = "-" | a boot's id (is_boot_id), up to the next blank
std::optional<std::string> take_boot(std::string_view& text) {
  // The blank is left in place because offset_prefix begins with it. With no blank left, the rest
  // of the line is taken as the id and step_of then finds no offset.
  const std::string_view id = text.substr(0, text.find(' '));
  text.remove_prefix(id.size());
  if (id == "-") return std::string();
  if (!is_boot_id(id)) return std::nullopt;
  return std::string(id);
}

// offset = ["-"] digits "." nine digits
std::optional<ClockOffset> take_offset(std::string_view& text) {
  // The sign is kept apart because the seconds cannot carry it when they are zero: "-0.250000000"
  // reads as {0, -250'000'000}.
  const bool negative = text.starts_with("-");
  const std::optional<std::int64_t> seconds = take_signed(text, largest_offset_seconds);
  if (!seconds || !take(text, ".")) return std::nullopt;
  std::int64_t nanoseconds = 0;
  for (std::size_t i = 0; i < nanosecond_digits; ++i) {
    // Exactly nine digits are required, since a shorter fraction would be read at the wrong scale:
    // ".5" would come out as 5 nanoseconds.
    if (i >= text.size() || !is_digit(text[i])) return std::nullopt;
    nanoseconds = nanoseconds * 10 + (text[i] - '0');
  }
  text.remove_prefix(nanosecond_digits);
  return ClockOffset{*seconds, negative ? -nanoseconds : nanoseconds};
}

// step = "made " transition "\n" | "under way " transition " boot " boot " offset " offset "\n"
std::optional<StepRecord> step_of(std::string_view line, bool format_2) {
  StepRecord record;
  // In format 1 an "under way" line falls through to the test for "made " and is refused.
  if (format_2 && take(line, under_way_prefix)) {
    record.phase = StepRecord::Phase::under_way;
  } else if (!take(line, made_prefix)) {
    return std::nullopt;
  }
  const std::optional<TransitionAt> step = take_transition(line, format_2);
  if (!step) return std::nullopt;
  record.step = *step;
  if (record.phase == StepRecord::Phase::under_way) {
    if (!take(line, boot_prefix)) return std::nullopt;
    std::optional<std::string> boot = take_boot(line);
    if (!boot || !take(line, offset_prefix)) return std::nullopt;
    const std::optional<ClockOffset> offset = take_offset(line);
    if (!offset) return std::nullopt;
    record.boot = std::move(*boot);
    record.offset = *offset;
  }
  if (line != "\n") return std::nullopt;
  return record;
}

// "-12.250000000" for {-12, -250'000'000}: one sign for both parts.
std::string offset_text(const ClockOffset& offset) {
  const ClockOffset span = carried(offset);
  // The sign is taken from the seconds alone, so this relies on carried giving negative seconds to
  // a negative offset, even one smaller than a second.
  const bool negative = span.seconds < 0;
  const ClockOffset size = negative ? -span : span;
  char text[48];
  std::snprintf(text, sizeof text, "%s%" PRId64 ".%09" PRId64, negative ? "-" : "", size.seconds, size.nanoseconds);
  return text;
}
}  // namespace

// The schedule's identity: its yearly rule's dates and shift ("-" when it
// has none), then what its listed changes are.
std::string step_rule_line(const TransitionSchedule& schedule) {
  char items[128] = "-";
  if (const std::optional<YearlyDates>& yearly = schedule.yearly) {
    // A day of the year n (1 January and n days after) is told as 1 January at
    // a time n days later: the same instants, so the same rule.
    const auto time_of = [](const TransitionDate& date) {
      // Widened before multiplying. A date 59 days after 1 January at 7200 gives 7200 + 59 *
      // 86'400 = 5'104'800, the same as no days after at that time.
      return static_cast<long long>(date.time) + static_cast<long long>(date.days_after) * 86'400;
    };
    const TransitionDate& start = yearly->start;
    const TransitionDate& end = yearly->end;
    // Seven 32-bit items of up to 11 characters, two 64-bit ones of up to 20 and eight commas make
    // 125, which fits with the final null.
    std::snprintf(items, sizeof items, "%d,%d,%d,%lld,%d,%d,%d,%lld,%d", start.month, start.week, start.day,
                  time_of(start), end.month, end.week, end.day, time_of(end), schedule.shift());
  }
  const ListedChanges& listed = schedule.listed;
  char listed_text[64] = "";
  // A schedule with no listed changes but with a held_until still gets this part, with a count of
  // 0, so its line differs from that of the bare yearly rule. The digest is padded to the 16
  // lower-case digits take_listed insists on.
  if (listed.count != 0 || listed.held_until) {
    std::snprintf(listed_text, sizeof listed_text, " listed %u %016llx", static_cast<unsigned>(listed.count),
                  static_cast<unsigned long long>(listed.digest));
  }
  return std::string(rule_prefix) + items + listed_text + "\n";
}

// `rule_line` must not carry a "since" already: a second one would be left over in read_rule_line
// and make the record malformed.
std::string step_record_text(std::string_view rule_line, const StepRecord& record, std::optional<std::int64_t> since) {
  const auto stamp = timestamp_text(WallTime{record.step.instant, 0});
  std::string text(header_2);
  text += rule_line;
  if (since && text.ends_with('\n')) {
    const auto since_stamp = timestamp_text(WallTime{*since, 0});
    // The "since" goes inside the rule line, so its '\n' is taken off and put back after the
    // stamp.
    text.pop_back();
    text += since_prefix;
    text.append(since_stamp.data(), 19);
    text += '\n';
  }
  text += record.phase == StepRecord::Phase::under_way ? under_way_prefix : made_prefix;
  text += transition_name(record.step.transition);
  text += ' ';
  text.append(stamp.data(), 19);
  text += shift_prefix;
  text += std::to_string(record.step.shift);
  if (record.phase == StepRecord::Phase::under_way) {
    text += boot_prefix;
    // An empty id is written as "-", which take_boot turns back into an empty string.
    text += record.boot.empty() ? "-" : record.boot;
    text += offset_prefix;
    text += offset_text(record.offset);
  }
  text += '\n';
  return text;
}

std::string step_record_text(const TransitionSchedule& schedule, const StepRecord& record) {
  return step_record_text(step_rule_line(schedule), record);
}

RecordReading read_step_record(std::string_view text, const TransitionSchedule& schedule) {
  const std::optional<std::string_view> first = take_line(text);
  const std::optional<std::string_view> second = take_line(text);
  const std::optional<std::string_view> third = take_line(text);
  std::string identity;
  std::optional<std::int64_t> since;
  // Text after the third line, or a "since" under the format 1 header, makes the record malformed.
  // The tests for presence come before each dereference.
  if (!first || (*first != header_1 && *first != header_2) || !second || !read_rule_line(*second, identity, since) ||
      !third || !text.empty() || (since && *first != header_2)) {
    return {RecordReading::Kind::malformed, {}, {}, {}};
  }
  const std::optional<StepRecord> record = step_of(*third, *first == header_2);
  if (!record) return {RecordReading::Kind::malformed, {}, {}, {}};
  // Reached only once the step has been read too, so a foreign record is as well formed as a valid
  // one. The comparison is of characters: an item written "04" where the schedule gives "4" makes
  // the record foreign.
  const bool own = identity == step_rule_line(schedule);
  return {own ? RecordReading::Kind::valid : RecordReading::Kind::foreign, *record, std::move(identity), since};
}

}  // namespace scd
