#include "plan/json_writer.hpp"

namespace scd {

namespace {
bool in(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

// The range the second byte of a sequence may take after its lead byte
// (which rules out overlong forms, surrogates and code points past
// U+10FFFF); the bytes after it are 0x80 .. 0xBF.
struct LeadByte {
  std::size_t length;  // 0: no lead byte
  unsigned char second_low, second_high;
};

LeadByte lead_byte(unsigned char byte) {
  if (in(byte, 0xc2, 0xdf)) return {2, 0x80, 0xbf};
  if (byte == 0xe0) return {3, 0xa0, 0xbf};
  if (byte == 0xed) return {3, 0x80, 0x9f};
  if (in(byte, 0xe1, 0xef)) return {3, 0x80, 0xbf};
  if (byte == 0xf0) return {4, 0x90, 0xbf};
  if (in(byte, 0xf1, 0xf3)) return {4, 0x80, 0xbf};
  if (byte == 0xf4) return {4, 0x80, 0x8f};
  return {0, 0, 0};
}

constexpr char hex_digits[] = "0123456789abcdef";
}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const LeadByte lead = lead_byte(static_cast<unsigned char>(text[at]));
  if (lead.length == 0 || text.size() - at < lead.length) return 0;
  if (!in(static_cast<unsigned char>(text[at + 1]), lead.second_low, lead.second_high)) return 0;
  for (std::size_t i = 2; i < lead.length; ++i) {
    if (!in(static_cast<unsigned char>(text[at + i]), 0x80, 0xbf)) return 0;
  }
  return lead.length;
}

JsonWriter& JsonWriter::begin_object() {
  before_value();
  out_.put('{');
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_.put('}');
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  before_value();
  out_.put('[');
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_.put(']');
  need_comma_ = true;
  return *this;
}

// Runs of bytes that need no escape go out whole.
void JsonWriter::string_bytes(std::string_view value) {
  std::size_t plain = 0;  // start of the run not yet written
  for (std::size_t i = 0; i < value.size();) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
      ++i;
      continue;
    }
    const std::size_t sequence = byte >= 0x80 ? utf8_sequence_length(value, i) : 0;
    if (sequence != 0) {
      i += sequence;
      continue;
    }
    out_.put(value.substr(plain, i - plain));
    if (byte == '"' || byte == '\\') {
      out_.put('\\');
      out_.put(static_cast<char>(byte));
    } else {
      out_.put("\\u00");
      out_.put(hex_digits[byte >> 4]);
      out_.put(hex_digits[byte & 0xf]);
    }
    plain = ++i;
  }
  out_.put(value.substr(plain));
}

JsonWriter& JsonWriter::string(std::string_view value) {
  before_value();
  out_.put('"');
  string_bytes(value);
  out_.put('"');
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::raw_number(std::string_view digits) {
  before_value();
  out_.put(digits);
  need_comma_ = true;
  return *this;
}

}  // namespace scd
