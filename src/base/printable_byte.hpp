#pragma once
// The one escape of text for a line a person reads (messages, the plan's
// text): bytes outside 0x20 .. 0x7e, quotes and backslashes as \xNN.
//
//   'C'  -> "C"      0x1b -> "\x1b"      '"' -> "\x22"

#include <cstddef>
#include <string_view>

namespace scd {

// Writes the byte's printable form into `text`; returns its length, 1 or 4.
inline std::size_t printable_byte(unsigned char byte, char (&text)[4]) {
  if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
    text[0] = static_cast<char>(byte);
    return 1;
  }
  constexpr char hex_digits[] = "0123456789abcdef";
  text[0] = '\\';
  text[1] = 'x';
  text[2] = hex_digits[byte >> 4];
  text[3] = hex_digits[byte & 0xf];
  return 4;
}

// Hands `put` the printable form of each byte of `text` in turn, each as a
// std::string_view.
template <typename Put>
void for_each_printable_piece(std::string_view text, Put&& put) {
  for (const char character : text) {
    char piece[4];
    put(std::string_view(piece, printable_byte(static_cast<unsigned char>(character), piece)));
  }
}

}  // namespace scd
