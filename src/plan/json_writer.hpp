#pragma once
// A small JSON writer onto an OutputStream: objects and arrays with keys in
// the order written, laid out by the caller's line breaks.
//
// Strings may hold any bytes. Text that is valid UTF-8 is written as it is;
// a control byte, DEL, and each byte that is not part of a well-formed UTF-8
// sequence is written \u00XX, quotes and backslashes as \" and \\. So the
// output is always valid JSON, and \u00XX escapes read as bytes give the
// string's bytes back exactly:
//
//   "Z\xc3\xbcrich"   ->  "Zürich"      (valid UTF-8, kept)
//   "\xe9t\x01"       ->  "\u00e9t\u0001" (a lone E9 is no UTF-8)

#include <cstddef>
#include <cstdint>
#include <string_view>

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
  JsonWriter& key(std::string_view name) {
    out_.put(need_comma_ ? std::string_view(", \"") : std::string_view("\""));
    out_.put(name);
    out_.put("\": ");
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
    before_value();
    out_.put_integer(value);
    need_comma_ = true;
    return *this;
  }
  JsonWriter& raw_number(std::string_view digits);  // a number already formatted
  // Starts the next element of the innermost container on a line of its own;
  // `indent` is 0 .. 15.
  JsonWriter& newline(int indent) {
    if (need_comma_) out_.put(',');
    line_break(indent);
    need_comma_ = false;
    return *this;
  }
  // A line break before a closing bracket.
  JsonWriter& line_break(int indent) {
    // A line break and up to 16 blanks, padded to the length put_short reads.
    static constexpr char blanks[OutputStream::longest_short + 1] = "\n                       ";
    out_.put_short(blanks, static_cast<std::size_t>(indent) + 1);
    return *this;
  }

 private:
  void before_value() {
    if (need_comma_) out_.put(", ");
  }
  void string_bytes(std::string_view value);
  OutputStream& out_;
  bool need_comma_ = false;
};

// The length of the well-formed UTF-8 sequence of two to four bytes that
// starts at `at`, or 0 when none does there (ASCII included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

}  // namespace scd
