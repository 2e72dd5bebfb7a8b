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
  // A short piece whose length is known only at run time (digits, blanks),
  // at most `longest_short` bytes, read from a buffer that holds at least
  // that many: a copy of fixed size is a few moves, where a copy of the
  // exact length is a loop or a call.
  static constexpr std::size_t longest_short = 24;
  void put_short(const char* text, std::size_t length) {
    std::memcpy(room(longest_short), text, longest_short);
    wrote(length);
  }
  // Room for `length` bytes, written in place: the bytes go at the pointer
  // returned, then wrote() counts those kept (`length` or fewer).
  char* room(std::size_t length) {
    if (block_.size() - used_ < length) hand_on();
    return block_.data() + used_;
  }
  void wrote(std::size_t length) { used_ += length; }
  void put_integer(std::int64_t value) {
    char* at = room(longest_integer);
    wrote(static_cast<std::size_t>(std::to_chars(at, at + longest_integer, value).ptr - at));
  }
  // `value` zero-filled to `width` digits; value 0 .. 10^width - 1.
  void put_digits(std::uint32_t value, int width);
  void put_padded(std::string_view text, std::size_t width);

  // Hands what is gathered to the file; false once writing to it failed.
  bool flush();
  // The system's reason of the first failed write; 0 while none failed.
  int error() const { return error_; }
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
  int error_ = 0;
};

}  // namespace scd
