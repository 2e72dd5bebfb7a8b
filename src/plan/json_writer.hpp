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
#include "platform/wall_time.hpp"

namespace scd {

class JsonWriter {
 public:
  explicit JsonWriter(OutputStream& out) : out_(out) {}

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view name);
  JsonWriter& string(std::string_view value);
  JsonWriter& number(std::int64_t value);
  JsonWriter& raw_number(std::string_view digits);  // a number already formatted
  JsonWriter& boolean(bool value);
  // A local time as a string, "1996-04-07 01:00:00.250".
  JsonWriter& wall_time(WallTime time);
  // Starts the next element of the innermost container on a line of its own.
  JsonWriter& newline(int indent);
  // A line break before a closing bracket.
  JsonWriter& line_break(int indent);

 private:
  void before_value();
  void string_bytes(std::string_view value);
  OutputStream& out_;
  bool need_comma_ = false;
};

// The length of the well-formed UTF-8 sequence of two to four bytes that
// starts at `at`, or 0 when none does there (ASCII included).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

}  // namespace scd
