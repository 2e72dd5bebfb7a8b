#pragma once
// The grammar of rule texts, each production written once as a small
// function under its one-line grammar comment, for the shape decision
// (rule_form.hpp), the refusals (text_refusal.hpp) and the readers of the
// native and the POSIX forms alike:
//
//   CET-1CEST,M3.5.0,M10.5.0/3   name CET, offset -1, name CEST, transitions M3.5.0 and M10.5.0/3
//   <+0545>-5:45<+0645>,J60,300  quoted names, an offset with minutes, a Julian and a zero-based day
//   AAA-1:30BBB,3,-1,0,3600      the native zone part: three letters, native_offset -1:30, three letters
//
// Each production reads at a cursor and gives nothing when the text there is
// not of its shape; what it gives holds its numbers as written, and the
// reader that uses it bounds them. A production that fails may leave the
// cursor anywhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/integer_text.hpp"

namespace scd {

// A reading position in a rule text.
class TextCursor {
 public:
  explicit TextCursor(std::string_view text, std::size_t at = 0) : text_(text), at_(at) {}

  bool at_end() const { return at_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[at_]; }
  std::size_t offset() const { return at_; }        // from 0
  std::size_t position() const { return at_ + 1; }  // from 1, as failures count
  std::string_view since(std::size_t from) const { return text_.substr(from, at_ - from); }
  void advance() { ++at_; }
  bool take(char c) {
    if (at_end() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // digits = digit {digit}; all of them are taken, even past `largest`.
  IntegerText take_digits(std::int64_t largest) {
    const IntegerText number = read_integer_text(text_, at_, largest);
    at_ += number.length;
    return number;
  }

 private:
  std::string_view text_;
  std::size_t at_;
};

// blanks = {" "}   (0x20, not tabs); the text without those around it.
std::string_view trim_blanks(std::string_view text);

// number = digit {digit}   at most `largest`
std::optional<std::int32_t> read_number(TextCursor& cursor, std::int32_t largest);

// name = alpha alpha alpha {alpha} | "<" (alpha | digit | "+" | "-"){3,} ">"
// The name as written, with its < > when quoted.
std::optional<std::string_view> read_name(TextCursor& cursor);

// quoted = "<" {not ">"} ">"
// The extent of a quoted text, whether or not it is a name: where the shape
// decision takes a name (<x y> is one of a POSIX string, whose reader then
// says why it is none).
std::optional<std::string_view> read_quoted(TextCursor& cursor);

// A name as written, without its < >.
std::string_view unquoted(std::string_view written_name);

// An offset or a time as written: hours, minutes and seconds, each of any
// number of digits.
struct HmsText {
  bool negative = false;
  bool has_sign = false;
  std::int64_t hours = 0;
  std::size_t hour_digits = 0;
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
  bool has_colon = false;
};

// offset = [+|-] digits [: digits [: digits]]   (also a transition's time)
std::optional<HmsText> read_offset(TextCursor& cursor);

// The signed seconds of an offset or time whose hours are at most
// `largest_hours` and whose minutes and seconds are 0 .. 59; else nothing.
std::optional<std::int32_t> seconds_of(const HmsText& hms, std::int32_t largest_hours);

// When in a year a POSIX transition falls, as written.
struct PosixDate {
  enum class Kind : std::uint8_t {
    month_week_day,  // Mm.w.d: weekday d of week w (5 the last) of month m
    julian_day,      // Jn: day n of 1 .. 365, never counting 29 February (J60 is always 1 March)
    zero_based_day,  // n: day n of 0 .. 365, counting 29 February (59 is 29 February in a leap year)
  };
  Kind kind = Kind::month_week_day;
  std::uint16_t day_of_year = 0;  // julian_day, zero_based_day
  std::uint8_t month = 0;         // 1 .. 12
  std::uint8_t week = 0;          // 1 .. 5
  std::uint8_t weekday = 0;       // 0 = Sunday .. 6
};

// date = "J" digits | digits | "M" digits "." digits "." digits
// Gives the date within its ranges: m 1 .. 12, w 1 .. 5, d 0 .. 6, Jn 1 .. 365, n 0 .. 365.
std::optional<PosixDate> read_date(TextCursor& cursor);

// transition = date ["/" offset]   (the time: hh 0 .. 167; 02:00:00 when not written)
struct PosixTransition {
  PosixDate date;
  std::int32_t time = 7200;  // seconds from midnight of that day, -604'799 .. 604'799
};
constexpr std::int32_t largest_time_hours = 167;

// native_offset = [blanks] [+|-] digit [digit] ["." digits] [":" digit digit] [blanks]
// The native form's offset, read whole: hours with tenths (cut toward zero
// to one decimal), or minutes, west of UTC positive.
struct NativeOffset {
  bool negative = false;
  std::int32_t tenths = 0;   // of the hours, without the sign: 0 .. 999
  std::int32_t minutes = 0;  // 0 .. 99
  bool has_hours = true;     // false: the text is empty
};
std::optional<NativeOffset> read_native_offset(std::string_view text);

}  // namespace scd
