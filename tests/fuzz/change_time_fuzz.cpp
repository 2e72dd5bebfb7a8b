// change_time and the civil calendar it is judged by: any valid civil time
// and any shift in -32'768 .. 32'767. The clock must move by exactly the
// shift, its nanoseconds untouched, whether the kernel steps it in one call
// or the clock is read and set; the civil time of the result must be valid
// (across midnight into the date, across months and years) and agree with
// the calendar's inverse and with std::chrono.
//
// Input (little-endian, missing bytes read as 0): year (4 bytes, as a signed
// 32-bit value), month, day (1 each), second of the day (4), nanoseconds (4),
// shift (2, as a signed 16-bit value).

#include <cerrno>
#include <cinttypes>
#include <cstdint>

#include "calendar/civil_time.hpp"
#include "clock/clock.hpp"
#include "fuzz_bytes.hpp"
#include "fuzz_check.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "rule_instants.hpp"

namespace {

using scd::fuzz::fail;

bool is_valid(const scd::CivilTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= scd::days_in_month(t.year, t.month) && t.hour >= 0 &&
         t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.nanosecond >= 0 &&
         t.nanosecond <= 999'999'999;
}

bool same(const scd::CivilTime& a, const scd::CivilTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second && a.nanosecond == b.nanosecond;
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

  const scd::CivilTime civil{year,       month, day, second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60,
                             nanoseconds};
  const scd::WallTime before = scd::wall_time_of(civil);
  if (!same(scd::civil_time_of(before), civil)) fail("wall_time_of and civil_time_of disagree");
  // Against the std::chrono calendar, within the years it holds.
  if (year > -32'000 && year < 32'000) {
    const scd::fuzz::RuleSide date{month, 0, day, second_of_day};
    if (before.seconds != scd::fuzz::transition_second(year, date)) fail("wall_time_of disagrees with std::chrono");
  }

  for (const bool read_and_set : {false, true}) {
    scd::SimulatedPlatform platform(before);
    if (read_and_set) platform.fail_steps_with(EOPNOTSUPP);
    const scd::ClockStep step = scd::change_time(platform, shift);
    if (platform.settings().size() != 1 || nanoseconds_of_step(platform) != std::int64_t{shift} * 1'000'000'000) {
      fail("change_time(%d) did not set the clock once, by exactly the shift", shift);
    }
    const scd::CivilTime after = scd::civil_time_of(platform.clock());
    if (!is_valid(after) || step.after.seconds != platform.clock().seconds ||
        step.after.nanoseconds != platform.clock().nanoseconds) {
      fail("%" PRId64 "-%02d-%02d %02d:%02d:%02d shifted by %d is no valid time: %" PRId64 "-%02d-%02d %02d:%02d:%02d",
           civil.year, civil.month, civil.day, civil.hour, civil.minute, civil.second, shift, after.year, after.month,
           after.day, after.hour, after.minute, after.second);
    }
  }
  return 0;
}
