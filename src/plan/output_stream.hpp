#pragma once
// The plan tool's output, written as it is made: text gathers in a block of
// 64 KiB that is handed to the file whenever it fills, so that a plan of any
// length holds no more than one block in memory. Numbers and times are
// formatted here, without printf:
//
//   put_integer(-3600)        "-3600"
//   put_digits(7, 2)          "07"
//   put_padded("end", 5)      "end  "

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace scd {

class OutputStream {
 public:
  explicit OutputStream(std::FILE* file) : file_(file) {}
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  OutputStream(OutputStream&&) = delete;
  OutputStream& operator=(OutputStream&&) = delete;
  ~OutputStream() { flush(); }

  void put(char c) {
    if (used_ == block_.size()) hand_on();
    block_[used_++] = c;
  }
  // Inline, so that a literal's copy is a few moves.
  void put(std::string_view text) {
    if (text.size() > block_.size() - used_) {
      put_long(text);
      return;
    }
    std::memcpy(block_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  // At most `most` bytes written in place by `write`, which is given where to
  // write and returns the end of what it wrote. Room for `most` is made
  // first; a writer that claims more than that ends the program.
  template <class Write>
  void put_in_place(std::size_t most, const Write& write) {
    if (block_.size() - used_ < most) hand_on();
    char* const at = block_.data() + used_;
    const auto length = static_cast<std::size_t>(write(at) - at);
    if (length > most) overrun(length, most);
    used_ += length;
  }
  static constexpr std::size_t longest_integer = 20;  // "-9223372036854775808"
  void put_integer(std::int64_t value) {
    put_in_place(longest_integer, [value](char* at) { return std::to_chars(at, at + longest_integer, value).ptr; });
  }
  // write_digits: `value` zero-filled to `width` digits (1 .. 10).
  void put_digits(std::uint32_t value, int width);
  void put_padded(std::string_view text, std::size_t width);

  // Hands what is gathered to the file; false once writing to it failed.
  bool flush();
  // The system's reason of the first failed write; 0 while none failed.
  int error() const { return error_; }

 private:
  void put_long(std::string_view text);
  [[noreturn]] static void overrun(std::size_t length, std::size_t most);
  void hand_on();

  std::FILE* file_;
  std::array<char, 65'536> block_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace scd
