#include "tzrule/posix/posix_tz_grammar.hpp"

#include <optional>

#include "base/integer_text.hpp"

namespace scd {

namespace {
constexpr std::int32_t largest_offset_hours = 24;
constexpr std::int32_t largest_time_hours = 167;
constexpr std::size_t shortest_name = 3;

// A reading position in the text; positions in failures count from 1.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return at_ == text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[at_]; }
  std::size_t position() const { return at_ + 1; }
  std::size_t offset() const { return at_; }
  std::string_view between(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }
  void advance() { ++at_; }
  // digits = digit {digit}; all of them are taken, even past `largest`.
  IntegerText take_digits(std::int64_t largest) {
    const IntegerText number = read_integer_text(text_, at_, largest);
    at_ += number.length;
    return number;
  }
  bool take(char c) {
    if (at_end() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool is_quoted_name_char(char c) { return is_alpha(c) || is_digit(c) || c == '+' || c == '-'; }

// number = digits, at most `largest`
std::optional<std::int32_t> read_number(Cursor& cursor, std::int32_t largest) {
  const IntegerText number = cursor.take_digits(largest);
  if (number.length == 0 || number.too_large) return std::nullopt;
  return static_cast<std::int32_t>(number.value);
}

// name = alpha alpha alpha {alpha} | < [alnum|+|-]{3,} >
std::optional<std::string_view> read_name(Cursor& cursor) {
  const bool quoted = cursor.take('<');
  const std::size_t from = cursor.offset();
  while (quoted ? is_quoted_name_char(cursor.peek()) : is_alpha(cursor.peek())) cursor.advance();
  const std::string_view name = cursor.between(from, cursor.offset());
  if (name.size() < shortest_name) return std::nullopt;
  if (quoted && !cursor.take('>')) return std::nullopt;
  return name;
}

// hms = hh [: mm [: ss]]   with hh at most `largest_hours`, mm and ss 0 .. 59
std::optional<std::int32_t> read_hms(Cursor& cursor, std::int32_t largest_hours) {
  const std::optional<std::int32_t> hours = read_number(cursor, largest_hours);
  if (!hours) return std::nullopt;
  std::int32_t seconds = *hours * 3600;
  if (cursor.take(':')) {
    const std::optional<std::int32_t> minutes = read_number(cursor, 59);
    if (!minutes) return std::nullopt;
    seconds += *minutes * 60;
    if (cursor.take(':')) {
      const std::optional<std::int32_t> secs = read_number(cursor, 59);
      if (!secs) return std::nullopt;
      seconds += *secs;
    }
  }
  return seconds;
}

// signed_hms = [+|-] hms
std::optional<std::int32_t> read_signed_hms(Cursor& cursor, std::int32_t largest_hours) {
  const bool negative = cursor.peek() == '-';
  if (negative || cursor.peek() == '+') cursor.advance();
  const std::optional<std::int32_t> seconds = read_hms(cursor, largest_hours);
  if (!seconds) return std::nullopt;
  return negative ? -*seconds : *seconds;
}

RuleFailure bad_date(std::size_t at) { return {"a date must be Mm.w.d with m 1 to 12, w 1 to 5 and d 0 to 6", at}; }

// date = M m . w . d   (Jn and n are day-of-year dates)
RuleFailure read_date(Cursor& cursor, PosixTransition& transition) {
  if (cursor.peek() == 'J' || is_digit(cursor.peek()))
    return {"day-of-year dates are not supported", cursor.position()};
  const std::size_t at = cursor.position();
  if (!cursor.take('M')) return bad_date(at);
  const std::optional<std::int32_t> month = read_number(cursor, 12);
  if (!month || *month < 1 || !cursor.take('.')) return bad_date(at);
  const std::optional<std::int32_t> week = read_number(cursor, 5);
  if (!week || *week < 1 || !cursor.take('.')) return bad_date(at);
  const std::optional<std::int32_t> weekday = read_number(cursor, 6);
  if (!weekday) return bad_date(at);
  transition.month = static_cast<std::uint8_t>(*month);
  transition.week = static_cast<std::uint8_t>(*week);
  transition.weekday = static_cast<std::uint8_t>(*weekday);
  return {};
}

// transition = date [/ time]
RuleFailure read_transition(Cursor& cursor, PosixTransition& transition) {
  if (RuleFailure failure = read_date(cursor, transition)) return failure;
  if (!cursor.take('/')) return {};
  const std::size_t at = cursor.position();
  const std::optional<std::int32_t> time = read_signed_hms(cursor, largest_time_hours);
  if (!time) return {"a transition time must be [+|-]hh[:mm[:ss]] with hh 0 to 167", at};
  transition.time = *time;
  return {};
}

RuleFailure bad_offset(std::size_t at) { return {"an offset must be [+|-]hh[:mm[:ss]] with hh 0 to 24", at}; }
}  // namespace

RuleFailure read_posix_tz_grammar(std::string_view text, PosixTz& tz) {
  Cursor cursor(text);
  const std::optional<std::string_view> std_name = read_name(cursor);
  if (!std_name) return {"the standard-time name must be three or more letters, or <...>", 1};
  tz.std_name = *std_name;

  std::size_t at = cursor.position();
  const std::optional<std::int32_t> std_offset = read_signed_hms(cursor, largest_offset_hours);
  if (!std_offset) return bad_offset(at);
  tz.std_offset = *std_offset;
  if (cursor.at_end()) return {};

  at = cursor.position();
  const std::optional<std::string_view> dst_name = read_name(cursor);
  if (!dst_name) return {"the daylight-saving name must be three or more letters, or <...>", at};
  tz.has_dst = true;
  tz.dst_name = *dst_name;
  tz.dst_offset = tz.std_offset - 3600;
  if (cursor.peek() != ',' && !cursor.at_end()) {
    at = cursor.position();
    const std::optional<std::int32_t> dst_offset = read_signed_hms(cursor, largest_offset_hours);
    if (!dst_offset) return bad_offset(at);
    tz.dst_offset = *dst_offset;
  }
  if (cursor.at_end()) return {};

  if (!cursor.take(',')) return {"a comma must follow the daylight-saving name and offset", cursor.position()};
  if (RuleFailure failure = read_transition(cursor, tz.start)) return failure;
  if (!cursor.take(',')) return {"the two transitions must be separated by a comma", cursor.position()};
  if (RuleFailure failure = read_transition(cursor, tz.end)) return failure;
  if (!cursor.at_end()) return {"unexpected text after the second transition", cursor.position()};
  tz.has_transitions = true;
  return {};
}

}  // namespace scd
