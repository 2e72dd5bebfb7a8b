#pragma once
// The one reader of decimal digits, for every text reader of the program,
// beside the classes of the characters those readers take:
//
//   read_integer_text("M10.5.0", 1, 12)          value 10, length 2
//   read_integer_text("4,1,0", 0, 65'535)        value 4, length 1
//   read_integer_text("99999999999999999999", 0, 65'535)
//                                                length 20, too_large
//   read_integer_text("x1", 0, 9)                length 0: no digits there
//
// It takes every digit there is and never overflows, however many there are:
// once the value passes the bound it stops growing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace scd {

// digit = "0" .. "9"
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// letter = "A" .. "Z" | "a" .. "z"
inline bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether any character of the text is one.
inline bool has_digit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

struct IntegerText {
  std::int64_t value = 0;  // 0 .. largest; 0 when too_large
  std::size_t length = 0;  // the digits taken, 0 when the text has none at that point
  bool too_large = false;  // the digits' value exceeds largest
};

// digits = digit {digit}
// Reads the digits of `text` from `at` on; `largest` is 0 or more.
IntegerText read_integer_text(std::string_view text, std::size_t at, std::int64_t largest);

// fixed = exactly `width` digits (1 .. 9) at `at`, as in "2027-01-15":
// read_fixed_digits("2027-01-15", 5, 2) is 1; nothing when any is missing.
std::optional<int> read_fixed_digits(std::string_view text, std::size_t at, std::size_t width);

}  // namespace scd
