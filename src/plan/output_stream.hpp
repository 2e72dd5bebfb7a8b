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
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace scd {

class OutputStream {
 public:
  // Writes to `file`; without one, keeps the whole text (for tests).
  explicit OutputStream(std::FILE* file = nullptr) : file_(file) {}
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
  // A short piece whose length is known only at run time (digits): a loop
  // beats a call of memcpy.
  void put_short(std::string_view text) {
    if (text.size() > block_.size() - used_) hand_on();
    char* to = block_.data() + used_;  // a local: a store of a char could alias used_
    for (std::size_t i = 0; i < text.size(); ++i) to[i] = text[i];
    used_ += text.size();
  }
  void put_integer(std::int64_t value) {
    if (block_.size() - used_ < longest_integer) hand_on();
    used_ = static_cast<std::size_t>(std::to_chars(block_.data() + used_, block_.data() + block_.size(), value).ptr -
                                     block_.data());
  }
  // `value` zero-filled to `width` digits; value 0 .. 10^width - 1.
  void put_digits(std::uint32_t value, int width);
  void put_padded(std::string_view text, std::size_t width);

  // Hands what is gathered to the file; false once writing to it failed.
  bool flush();
  // The text kept when there is no file.
  const std::string& kept();

 private:
  static constexpr std::size_t longest_integer = 20;  // "-9223372036854775808"

  void put_long(std::string_view text);
  void hand_on();

  std::FILE* file_;
  std::array<char, 65'536> block_;
  std::size_t used_ = 0;
  std::string kept_;
  bool failed_ = false;
};

}  // namespace scd
