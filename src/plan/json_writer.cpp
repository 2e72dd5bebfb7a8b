#include "plan/json_writer.hpp"

#include <cstdio>

namespace scd {

void JsonWriter::before_value() {
  if (need_comma_) out_ += ", ";
}

JsonWriter& JsonWriter::begin_object() {
  before_value();
  out_ += '{';
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_ += '}';
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  before_value();
  out_ += '[';
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_ += ']';
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  string(name);
  out_ += ": ";
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view value) {
  before_value();
  out_ += '"';
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out_ += '\\';
      out_ += c;
    } else if (byte >= 0x20 && byte < 0x7f) {
      out_ += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out_ += escape;
    }
  }
  out_ += '"';
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::number(std::int64_t value) { return raw_number(std::to_string(value)); }

JsonWriter& JsonWriter::raw_number(std::string_view digits) {
  before_value();
  out_ += digits;
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) { return raw_number(value ? "true" : "false"); }

JsonWriter& JsonWriter::newline(int indent) {
  if (need_comma_) out_ += ',';
  out_ += '\n';
  out_.append(static_cast<std::size_t>(indent), ' ');
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::line_break(int indent) {
  out_ += '\n';
  out_.append(static_cast<std::size_t>(indent), ' ');
  return *this;
}

}  // namespace scd
