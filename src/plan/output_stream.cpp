/*
 * Gathers bytes in a fixed block and passes them to the file when the block is full or flush is
 * called. A failed write is not reported by the put that met it: the first error is kept, later
 * writes are skipped, and flush and error() tell the caller.
 */
#include "plan/output_stream.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/program_end.hpp"
#include "calendar/local_timestamp.hpp"

namespace scd {

void OutputStream::put_long(std::string_view text) {
  while (!text.empty()) {
    if (used_ == block_.size()) hand_on();
    const std::size_t fits = std::min(block_.size() - used_, text.size());
    std::memcpy(block_.data() + used_, text.data(), fits);
    used_ += fits;
    text.remove_prefix(fits);
  }
}

void OutputStream::overrun(std::size_t length, std::size_t most) {
  raise(ExitStatus::internal_failure, "the plan's output wrote %zu bytes into room for %zu", length, most);
}

// Ten is the digit count of the largest 32-bit value, 4294967295.
void OutputStream::put_digits(std::uint32_t value, int width) {
  put_in_place(10, [&](char* at) { return write_digits(at, value, width); });
}

// Text longer than the width goes out whole, without blanks.
void OutputStream::put_padded(std::string_view text, std::size_t width) {
  put(text);
  for (std::size_t i = text.size(); i < width; ++i) put(' ');
}

void OutputStream::hand_on() {
  if (error_ == 0 && std::fwrite(block_.data(), 1, used_, file_) != used_) {
    error_ = errno != 0 ? errno : EIO;
  }
  // Emptied after a failure too: the lost bytes make room, so later puts still find space.
  used_ = 0;
}

bool OutputStream::flush() {
  hand_on();
  if (error_ == 0 && std::fflush(file_) != 0) error_ = errno != 0 ? errno : EIO;
  return error_ == 0;
}

}  // namespace scd
