/*
 * Reads runs of decimal digits without overflowing, whatever their length. read_integer_text does
 * the work under a caller's bound, and read_fixed_digits builds on it for fields of an exact
 * width.
 */
#include "base/integer_text.hpp"

namespace scd {

namespace {

// Whether value * 10 + digit stays within largest, without computing it.
bool fits(std::int64_t value, std::int64_t digit, std::int64_t largest) {
  // With largest 12, value 1 takes digit 2 but not 3. Without the first test, (3 - 5) / 10
  // truncates to 0 and 5 would pass under 3.
  return digit <= largest && value <= (largest - digit) / 10;
}
}  // namespace

IntegerText read_integer_text(std::string_view text, std::size_t at, std::int64_t largest) {
  IntegerText number;
  for (std::size_t i = at; i < text.size() && is_digit(text[i]); ++i) {
    const std::int64_t digit = text[i] - '0';
    if (!number.too_large && fits(number.value, digit, largest)) {
      number.value = number.value * 10 + digit;
    } else {
      number.too_large = true;
      number.value = 0;
    }
    ++number.length;
  }
  return number;
}

std::optional<int> read_fixed_digits(std::string_view text, std::size_t at, std::size_t width) {
  if (at + width > text.size()) return std::nullopt;
  // The substr stops the reading at the field's end, even when more digits follow.
  const IntegerText number = read_integer_text(text.substr(at, width), 0, 999'999'999);
  if (number.length != width) return std::nullopt;
  return static_cast<int>(number.value);
}

}  // namespace scd
