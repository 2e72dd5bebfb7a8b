// change_time and shift_clock_record: any valid clock record and any shift in
// -32'768 .. 32'767. The record must move by exactly the shift, carries and
// borrows included (across midnight into the date, across months and years),
// and stay a valid date and time with its nanoseconds untouched; change_time
// must set the simulated clock to exactly the clock read plus the shift.
//
// Input (little-endian, missing bytes read as 0): year (4 bytes, as a signed
// 32-bit value), month, day (1 each), second of the day (4), nanoseconds (4),
// shift (2, as a signed 16-bit value).

#include <cinttypes>
#include <cstdint>

#include "calendar/change_time.hpp"
#include "runtime/civil_time.hpp"
#include "fuzz_bytes.hpp"
#include "fuzz_check.hpp"
#include "platform/simulated_platform.hpp"
#include "rule_instants.hpp"

namespace {

using scd::fuzz::fail;

bool is_valid(const scd::ClockRecord& r) {
  return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= scd::days_in_month(r.year, r.month) && r.hours >= 0 &&
         r.hours <= 23 && r.minutes >= 0 && r.minutes <= 59 && r.seconds >= 0 && r.seconds <= 59 &&
         r.nanoseconds >= 0 && r.nanoseconds <= 999'999'999;
}

bool same(const scd::ClockRecord& a, const scd::ClockRecord& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hours == b.hours && a.minutes == b.minutes &&
         a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}

std::int64_t nanoseconds_of_step(const scd::SimulatedPlatform& platform) {
  const auto& setting = platform.settings().front();
  return (setting.after.seconds - setting.before.seconds) * 1'000'000'000 +
         (setting.after.nanoseconds - setting.before.nanoseconds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  scd::fuzz::FuzzBytes in(data, size);
  // Years one inside the calendar's range, so that a shift cannot leave it.
  const auto year = static_cast<std::int32_t>(in.in_range(4, -32'766, 32'766));
  const int month = static_cast<int>(in.in_range(1, 1, 12));
  const int day = static_cast<int>(in.in_range(1, 1, scd::days_in_month(year, month)));
  const auto second_of_day = static_cast<int>(in.in_range(4, 0, 86'399));
  const auto nanoseconds = static_cast<std::int32_t>(in.in_range(4, 0, 999'999'999));
  const auto shift = static_cast<std::int16_t>(static_cast<std::uint16_t>(in.take(2)));

  const scd::ClockRecord record{year, month, day, second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60,
                                nanoseconds};
  // The hours may leave the day; compose carries them into the date.
  const scd::ClockRecord shifted = scd::break_down(scd::compose(scd::shift_clock_record(record, shift)));
  if (!is_valid(shifted)) {
    fail("%" PRId64 "-%02d-%02d %02d:%02d:%02d shifted by %d is no valid time: %" PRId64 "-%02d-%02d %02d:%02d:%02d",
         record.year, record.month, record.day, record.hours, record.minutes, record.seconds, shift, shifted.year,
         shifted.month, shifted.day, shifted.hours, shifted.minutes, shifted.seconds);
  }
  const scd::WallTime before = scd::compose(record);
  const scd::WallTime after = scd::compose(shifted);
  if (after.seconds - before.seconds != shift || after.nanoseconds != before.nanoseconds) {
    fail("%" PRId64 "-%02d-%02d %02d:%02d:%02d shifted by %d moved by %" PRId64 " s", record.year, record.month,
         record.day, record.hours, record.minutes, record.seconds, shift, after.seconds - before.seconds);
  }
  // The record is the one the calendar itself gives for that instant.
  if (!same(scd::break_down(after), shifted) || !same(scd::break_down(before), record)) {
    fail("compose and break_down disagree");
  }
  // Against the std::chrono calendar, within the years it holds.
  if (year > -32'000 && year < 32'000) {
    const scd::fuzz::RuleSide date{month, 0, day, second_of_day};
    if (before.seconds != scd::fuzz::transition_second(year, date)) fail("compose disagrees with std::chrono");
  }

  scd::SimulatedPlatform platform(before);
  scd::change_time(platform, shift);
  if (platform.settings().size() != 1 || nanoseconds_of_step(platform) != std::int64_t{shift} * 1'000'000'000) {
    fail("change_time(%d) did not set the clock once, by exactly the shift", shift);
  }
  return 0;
}
