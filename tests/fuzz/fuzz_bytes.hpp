#pragma once
// Takes fixed-width little-endian fields from a fuzz input; an input that runs
// out reads as zeros, so every input, also the empty one, is a valid case.

#include <cstddef>
#include <cstdint>

namespace scd::fuzz {

class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint64_t take(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint64_t byte = at_ < size_ ? data_[at_++] : 0;
      value |= byte << (8 * i);
    }
    return value;
  }

  // A value in lowest .. highest, from `bytes` bytes taken modulo the span.
  std::int64_t in_range(int bytes, std::int64_t lowest, std::int64_t highest) {
    const auto span = static_cast<std::uint64_t>(highest - lowest) + 1;
    return lowest + static_cast<std::int64_t>(take(bytes) % span);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace scd::fuzz
