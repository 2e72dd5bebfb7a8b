#include "platform/linux/clock_offset_reading.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace scd {
namespace {

// A stand-in for clock_gettime: both clocks run together, a microsecond per
// read, the real clock `offset` ahead of the boot clock; before the reads
// numbered in `held_before` (from 0) the reader is held up for `hold`.
struct HeldReader {
  std::int64_t now_ns = 5'000'000'000;
  std::int64_t offset_ns = 1'712'451'599'000'000'000 - 5'000'000'000;  // 2024-04-07 00:59:59 at boot + 5 s
  int reads = 0;
  int held_before[3] = {-1, -1, -1};
  std::int64_t hold_ns = 0;
  bool every_bracket_held = false;  // before the second read of each triple too
};
HeldReader held;

int read_held(clockid_t clock, timespec* time) {
  const int read = held.reads++;
  held.now_ns += 1'000;
  for (const int at : held.held_before) {
    if (at == read) held.now_ns += held.hold_ns;
  }
  if (held.every_bracket_held && read % 3 == 1) held.now_ns += held.hold_ns;
  const std::int64_t ns = held.now_ns + (clock == CLOCK_REALTIME ? held.offset_ns : 0);
  time->tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  time->tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return 0;
}

// A reader held up between its reads of the two clocks takes no delay for a
// setting: the offset stays that of the clocks within the threshold (else a
// wait would end as if someone set the clock, and the daemon drop a step it
// read before).
TEST(ClockOffsetReading, AReaderHeldUpBetweenItsReadsSeesNoSetting) {
  struct Case {
    const char* what;
    int held_before[3];
    std::int64_t hold_ns;
    bool every_bracket_held;
    std::chrono::nanoseconds within;
  };
  const Case cases[] = {
      {"not held", {-1, -1, -1}, 0, false, std::chrono::microseconds{2}},
      {"2 s before the real clock's first read", {1, -1, -1}, 2'000'000'000, false, std::chrono::microseconds{2}},
      {"2 s after it", {2, -1, -1}, 2'000'000'000, false, std::chrono::microseconds{2}},
      {"2 s after it, three times over", {2, 5, 8}, 2'000'000'000, false, std::chrono::microseconds{2}},
      {"5 ms in every try", {-1, -1, -1}, 5'000'000, true, std::chrono::milliseconds{3}},
  };
  for (const Case& c : cases) {
    held = HeldReader{};
    for (int i = 0; i < 3; ++i) held.held_before[i] = c.held_before[i];
    held.hold_ns = c.hold_ns;
    held.every_bracket_held = c.every_bracket_held;
    const ClockOffset truth{0, held.offset_ns};
    RealAndOffset reading;
    ASSERT_EQ(read_real_and_offset(reading, read_held), 0) << c.what;
    const std::chrono::nanoseconds off = duration_of(reading.offset - truth);
    EXPECT_LE(off < off.zero() ? -off : off, c.within) << c.what;
    EXPECT_LE(off < off.zero() ? -off : off, clock_set_threshold) << c.what;
    EXPECT_LE(held.reads, 60) << c.what;
  }
}

}  // namespace
}  // namespace scd
