#pragma once
// A small JSON writer: objects and arrays with keys in the order written.
// Strings may hold any bytes; bytes outside printable ASCII are written as
// \u00XX (read as Latin-1), so the output is always valid JSON.

#include <cstdint>
#include <string>
#include <string_view>

namespace scd {

class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view name);
  JsonWriter& string(std::string_view value);
  JsonWriter& number(std::int64_t value);
  JsonWriter& raw_number(std::string_view digits);  // a number already formatted
  JsonWriter& boolean(bool value);
  // Starts the next element of the innermost container on a line of its own.
  JsonWriter& newline(int indent);
  // A line break before a closing bracket.
  JsonWriter& line_break(int indent);

  const std::string& text() const { return out_; }

 private:
  void before_value();
  std::string out_;
  bool need_comma_ = false;
};

}  // namespace scd
