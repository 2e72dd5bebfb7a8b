#pragma once
// The plan's JSON writer, streaming onto an OutputStream: objects and arrays
// with keys in the order written, laid out by the caller's line breaks. Each
// piece goes through the stream's checked puts, so no piece can run past the
// stream's block.
//
// Strings may hold any bytes. Text that is valid UTF-8 is written as it is;
// a control byte, DEL, and each byte that is not part of a well-formed UTF-8
// sequence is written \u00XX, quotes and backslashes as \" and \\. So the
// output is always valid JSON, and \u00XX escapes read as bytes give the
// string's bytes back exactly:
//
//   "Z\xc3\xbcrich"   ->  "Zürich"      (valid UTF-8, kept)
//   "\xe9t\x01"       ->  "\u00e9t\u0001" (a lone E9 is no UTF-8)

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "calendar/local_timestamp.hpp"
#include "plan/output_stream.hpp"

namespace scd {

class JsonWriter {
 public:
  explicit JsonWriter(OutputStream& out) : out_(out) {}

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  // `name` is printable ASCII without quotes or backslashes, as our keys are.
  // Each piece below goes out in one checked put of a bound known here.
  template <std::size_t Size>
  JsonWriter& key(const char (&name)[Size]) {
    constexpr std::size_t length = Size - 1;
    out_.put_in_place(length + 6, [&](char* at) {
      at = comma_at(at);
      *at++ = '"';
      std::memcpy(at, name, length);
      at += length;
      at[0] = '"';
      at[1] = ':';
      at[2] = ' ';
      return at + 3;
    });
    need_comma_ = false;
    return *this;
  }
  JsonWriter& string(std::string_view value);
  // A string known to need no escape (a time, a word of ours).
  JsonWriter& plain_string(std::string_view value) {
    before_value();
    out_.put('"');
    out_.put(value);
    out_.put('"');
    need_comma_ = true;
    return *this;
  }
  JsonWriter& number(std::int64_t value) {
    out_.put_in_place(2 + longest_integer, [&](char* at) {
      at = comma_at(at);
      // Most of a plan's numbers fit 32 bits, whose digits come quicker.
      if (value >= INT32_MIN && value <= INT32_MAX) {
        return std::to_chars(at, at + longest_integer, static_cast<std::int32_t>(value)).ptr;
      }
      return std::to_chars(at, at + longest_integer, value).ptr;
    });
    need_comma_ = true;
    return *this;
  }
  JsonWriter& boolean(bool value) {
    before_value();
    out_.put(value ? std::string_view("true") : std::string_view("false"));
    need_comma_ = true;
    return *this;
  }
  // A wall time as the programs write it, in quotes.
  JsonWriter& wall_time(WallTime time, bool milliseconds) {
    out_.put_in_place(4 + longest_timestamp, [&](char* at) {
      at = comma_at(at);
      *at++ = '"';
      at = write_timestamp(at, time, milliseconds);
      *at++ = '"';
      return at;
    });
    need_comma_ = true;
    return *this;
  }
  JsonWriter& raw_number(std::string_view digits);  // a number already formatted
  // Starts the next element of the innermost container on a line of its own;
  // `indent` is 0 .. 15.
  JsonWriter& newline(int indent) {
    const bool comma = need_comma_;
    out_.put_in_place(1 + longest_break, [&](char* at) {
      if (comma) *at++ = ',';
      return break_at(at, indent);
    });
    need_comma_ = false;
    return *this;
  }
  // A line break before a closing bracket.
  JsonWriter& line_break(int indent) {
    out_.put_in_place(longest_break, [&](char* at) { return break_at(at, indent); });
    return *this;
  }

 private:
  static constexpr std::size_t longest_integer = OutputStream::longest_integer;
  static constexpr std::size_t longest_break = 24;  // copied whole, kept in part

  void before_value() {
    if (need_comma_) out_.put(", ");
  }
  char* comma_at(char* at) const {
    if (!need_comma_) return at;
    at[0] = ',';
    at[1] = ' ';
    return at + 2;
  }
  // A line break and `indent` (0 .. 15) blanks: a copy of fixed size is a few
  // moves, where a copy of the exact length is a loop or a call.
  static char* break_at(char* at, int indent) {
    static constexpr char blanks[longest_break + 1] = "\n                       ";
    std::memcpy(at, blanks, longest_break);
    return at + 1 + indent;
  }
  void string_bytes(std::string_view value);
  OutputStream& out_;
  bool need_comma_ = false;
};

// The length of the well-formed UTF-8 sequence of two to four bytes that
// starts at `at`, or 0 when none does there (ASCII included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

}  // namespace scd
