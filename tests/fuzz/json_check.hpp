#pragma once
// A strict JSON (RFC 8259) checker for the fuzz targets: one value, objects
// with string keys, no trailing commas, strings of printable ASCII,
// well-formed UTF-8 or escapes (the plan tool writes every other byte as
// \u00XX), numbers in JSON's form.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scd::fuzz {

class JsonCheck {
 public:
  // True when `text` is exactly one JSON value, with blanks around it.
  static bool is_valid(std::string_view text) {
    JsonCheck check(text);
    check.blanks();
    if (!check.value(0)) return false;
    check.blanks();
    return check.at_ == text.size();
  }

 private:
  explicit JsonCheck(std::string_view text) : text_(text) {}

  static constexpr int deepest = 64;

  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool take(char c) {
    if (peek() != c || at_ >= text_.size()) return false;
    ++at_;
    return true;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  void blanks() {
    while (peek() == ' ' || peek() == '\n' || peek() == '\t' || peek() == '\r') ++at_;
  }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  static bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

  bool value(int depth) {
    if (depth > deepest) return false;
    switch (peek()) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return string();
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return number();
    }
  }

  bool object(int depth) {
    take('{');
    blanks();
    if (take('}')) return true;
    for (;;) {
      blanks();
      if (!string()) return false;
      blanks();
      if (!take(':')) return false;
      blanks();
      if (!value(depth + 1)) return false;
      blanks();
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  bool array(int depth) {
    take('[');
    blanks();
    if (take(']')) return true;
    for (;;) {
      blanks();
      if (!value(depth + 1)) return false;
      blanks();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  bool string() {
    if (!take('"')) return false;
    for (;;) {
      if (at_ >= text_.size()) return false;
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c >= 0x80) {
        if (!utf8_rest(c)) return false;
        continue;
      }
      if (c < 0x20 || c == 0x7f) return false;  // the writer escapes these
      if (c != '\\') continue;
      const char e = peek();
      ++at_;
      if (e == 'u') {
        for (int i = 0; i < 4; ++i) {
          if (!is_hex(peek())) return false;
          ++at_;
        }
      } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos || e == '\0') {
        return false;
      }
    }
  }

  // The bytes after the lead byte `lead` of a UTF-8 sequence: the shortest
  // form of a code point up to U+10FFFF that is no surrogate.
  bool utf8_rest(unsigned char lead) {
    int more = 0;
    std::uint32_t code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
      more = 1, code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      more = 2, code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      more = 3, code = lead & 0x07u;
    } else {
      return false;
    }
    for (int i = 0; i < more; ++i) {
      const auto c = static_cast<unsigned char>(peek());
      if (at_ >= text_.size() || (c & 0xc0u) != 0x80u) return false;
      code = code << 6 | (c & 0x3fu);
      ++at_;
    }
    const std::uint32_t shortest[] = {0, 0x80, 0x800, 0x10000};
    return code >= shortest[more] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
  }

  bool number() {
    take('-');
    if (take('0')) {
    } else if (is_digit(peek())) {
      while (is_digit(peek())) ++at_;
    } else {
      return false;
    }
    if (take('.')) {
      if (!is_digit(peek())) return false;
      while (is_digit(peek())) ++at_;
    }
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!is_digit(peek())) return false;
      while (is_digit(peek())) ++at_;
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace scd::fuzz
