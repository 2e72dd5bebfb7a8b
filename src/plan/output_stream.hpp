#pragma once
// The plan tool's output, written as it is made: text gathers in a block of
// 64 KiB that is handed to the file whenever it fills, so that a plan of any
// length holds no more than one block in memory. Numbers and times are
// formatted here, without printf:
//
//   put_integer(-3600)        "-3600"
//   put_digits(7, 2)          "07"
//   put_padded("end", 5)      "end  "

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace scd {

class OutputStream {
 public:
  // Writes to `file`; without one, keeps the whole text (for tests).
  explicit OutputStream(std::FILE* file = nullptr) : file_(file) {}
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  ~OutputStream() { flush(); }

  void put(char c) {
    if (used_ == block_.size()) hand_on();
    block_[used_++] = c;
  }
  void put(std::string_view text);
  void put_integer(std::int64_t value);
  // `value` zero-filled to `width` digits; value 0 .. 10^width - 1.
  void put_digits(std::uint32_t value, int width);
  void put_padded(std::string_view text, std::size_t width);

  // Hands what is gathered to the file; false once writing to it failed.
  bool flush();
  // The text kept when there is no file.
  const std::string& kept();

 private:
  void hand_on();

  std::FILE* file_;
  std::array<char, 65'536> block_;
  std::size_t used_ = 0;
  std::string kept_;
  bool failed_ = false;
};

}  // namespace scd
