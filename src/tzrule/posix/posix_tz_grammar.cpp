/*
 * Reads a POSIX TZ string from left to right with one cursor: standard name and offset, then
 * optionally the daylight name, its offset and two transitions. Each part is written to tz as soon
 * as it is read, so after a failure tz is partly filled. The text may end after the standard
 * offset, the daylight name or its offset; has_dst and has_transitions tell how far it went.
 * Failures carry the position where the bad part starts.
 */
#include "tzrule/posix/posix_tz_grammar.hpp"

#include <optional>

#include "base/integer_text.hpp"

namespace scd {

namespace {
constexpr std::int32_t largest_offset_hours = 24;

// A date that is not one, told by the kind it begins as.
RuleFailure bad_date(char first, std::size_t at) {
  if (first == 'J') return {"a Julian date Jn must have n 1 to 365", at};
  if (is_digit(first)) return {"a day of the year n must be 0 to 365", at};
  return {"a date must be Mm.w.d with m 1 to 12, w 1 to 5 and d 0 to 6", at};
}

// transition = date [/ time]
RuleFailure read_transition(TextCursor& cursor, PosixTransition& transition) {
  // Taken before the reading moves the cursor, so that a failure points at the start of the date,
  // and further down at the start of the time.
  std::size_t at = cursor.position();
  const char first = cursor.peek();
  const std::optional<PosixDate> date = read_date(cursor);
  if (!date) return bad_date(first, at);
  transition.date = *date;
  // Without a slash the transition keeps the time it already had.
  if (!cursor.take('/')) return {};
  at = cursor.position();
  const std::optional<HmsText> hms = read_offset(cursor);
  // A malformed time and one with too many hours both end up empty here and share one message.
  const std::optional<std::int32_t> time = hms ? seconds_of(*hms, largest_time_hours) : std::nullopt;
  if (!time) return {"a transition time must be [+|-]hh[:mm[:ss]] with hh 0 to 167", at};
  transition.time = *time;
  return {};
}

// offset = [+|-] hh [: mm [: ss]]   hh 0 .. 24
std::optional<std::int32_t> read_posix_offset(TextCursor& cursor) {
  const std::optional<HmsText> hms = read_offset(cursor);
  return hms ? seconds_of(*hms, largest_offset_hours) : std::nullopt;
}

RuleFailure bad_offset(std::size_t at) { return {"an offset must be [+|-]hh[:mm[:ss]] with hh 0 to 24", at}; }
}  // namespace

RuleFailure read_posix_tz_grammar(std::string_view text, PosixTz& tz) {
  TextCursor cursor(text);
  const std::optional<std::string_view> std_name = read_name(cursor);
  if (!std_name) return {"the standard-time name must be three or more letters, or <...>", 1};
  tz.std_name = unquoted(*std_name);

  std::size_t at = cursor.position();
  const std::optional<std::int32_t> std_offset = read_posix_offset(cursor);
  if (!std_offset) return bad_offset(at);
  tz.std_offset = *std_offset;
  if (cursor.at_end()) return {};

  at = cursor.position();
  const std::optional<std::string_view> dst_name = read_name(cursor);
  if (!dst_name) return {"the daylight-saving name must be three or more letters, or <...>", at};
  tz.has_dst = true;
  tz.dst_name = unquoted(*dst_name);
  // POSIX offsets count west as positive, so an hour ahead is 3600 less: CET-1CEST has -3600 and
  // gets -7200.
  tz.dst_offset = tz.std_offset - 3600;
  if (cursor.peek() != ',' && !cursor.at_end()) {
    at = cursor.position();
    const std::optional<std::int32_t> dst_offset = read_posix_offset(cursor);
    if (!dst_offset) return bad_offset(at);
    tz.dst_offset = *dst_offset;
  }
  // A daylight name without transitions is accepted; has_transitions is then not set.
  if (cursor.at_end()) return {};

  if (!cursor.take(',')) return {"a comma must follow the daylight-saving name and offset", cursor.position()};
  if (RuleFailure failure = read_transition(cursor, tz.start)) return failure;
  if (!cursor.take(',')) return {"the two transitions must be separated by a comma", cursor.position()};
  if (RuleFailure failure = read_transition(cursor, tz.end)) return failure;
  if (!cursor.at_end()) return {"unexpected text after the second transition", cursor.position()};
  // Set last, once both transitions are read and nothing follows them.
  tz.has_transitions = true;
  return {};
}

}  // namespace scd
