#pragma once
// The system clock as it stands, taken as local wall time: seconds since
// 1970-01-01 00:00:00 on the local calendar, plus the fraction.
// 1996-04-07 01:00:00.25 is {828'838'800, 250'000'000}.
//
// Its arithmetic and that of the clock's offsets are here and nowhere else:
// seconds and nanoseconds are kept apart, as a count of nanoseconds would
// overflow between the clock's years 1 and 9999; std::chrono durations
// serve for the short spans (a step, a wait, a threshold).

#include <chrono>
#include <compare>
#include <cstdint>

namespace scd {

struct WallTime {
  std::int64_t seconds = 0;      // any value; 0 is 1970-01-01 00:00:00
  std::int32_t nanoseconds = 0;  // 0 .. 999'999'999

  bool operator==(const WallTime&) const = default;
};

constexpr std::strong_ordering operator<=>(const WallTime& a, const WallTime& b) {
  if (a.seconds != b.seconds) return a.seconds <=> b.seconds;
  return a.nanoseconds <=> b.nanoseconds;
}

// CLOCK_REALTIME minus CLOCK_BOOTTIME, as two parts. It changes only when
// the clock is set (the boot clock counts time suspended too), so two of
// them taken in one boot tell how far the clock was set in between. Also
// any other span between two readings: WallTime minus WallTime.
struct ClockOffset {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;  // -999'999'999 .. 999'999'999, either sign
};

// A change of that offset larger than this is a setting of the clock, not
// the jitter of two readings.
constexpr std::chrono::nanoseconds clock_set_threshold{std::chrono::milliseconds{100}};

namespace wall_time_detail {
constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;

// The one carry: seconds and nanoseconds, each of any sign, as seconds and
// 0 .. 999'999'999 nanoseconds.
constexpr ClockOffset carried(std::int64_t seconds, std::int64_t nanoseconds) {
  seconds += nanoseconds / nanoseconds_per_second;
  nanoseconds %= nanoseconds_per_second;
  if (nanoseconds < 0) {
    seconds -= 1;
    nanoseconds += nanoseconds_per_second;
  }
  return {seconds, nanoseconds};
}

constexpr WallTime wall_time_of(const ClockOffset& carried) {
  return {carried.seconds, static_cast<std::int32_t>(carried.nanoseconds)};
}
}  // namespace wall_time_detail

// An offset with its nanoseconds 0 .. 999'999'999, the same span.
constexpr ClockOffset carried(const ClockOffset& offset) {
  return wall_time_detail::carried(offset.seconds, offset.nanoseconds);
}

// Offsets compare by the span they hold, however their two parts came.
constexpr bool operator==(const ClockOffset& a, const ClockOffset& b) {
  const ClockOffset x = carried(a);
  const ClockOffset y = carried(b);
  return x.seconds == y.seconds && x.nanoseconds == y.nanoseconds;
}
constexpr std::strong_ordering operator<=>(const ClockOffset& a, const ClockOffset& b) {
  const ClockOffset x = carried(a);
  const ClockOffset y = carried(b);
  return wall_time_detail::wall_time_of(x) <=> wall_time_detail::wall_time_of(y);
}

constexpr ClockOffset operator+(const ClockOffset& a, const ClockOffset& b) {
  return wall_time_detail::carried(a.seconds + b.seconds, a.nanoseconds + b.nanoseconds);
}
constexpr ClockOffset operator-(const ClockOffset& a, const ClockOffset& b) {
  return wall_time_detail::carried(a.seconds - b.seconds, a.nanoseconds - b.nanoseconds);
}
constexpr ClockOffset operator-(const ClockOffset& offset) { return ClockOffset{} - offset; }

// `to` minus `from`, exact at any distance.
constexpr ClockOffset operator-(const WallTime& to, const WallTime& from) {
  return wall_time_detail::carried(to.seconds - from.seconds, std::int64_t{to.nanoseconds} - from.nanoseconds);
}
constexpr WallTime operator+(const WallTime& time, const ClockOffset& by) {
  return wall_time_detail::wall_time_of(
      wall_time_detail::carried(time.seconds + by.seconds, time.nanoseconds + by.nanoseconds));
}
constexpr WallTime operator-(const WallTime& time, const ClockOffset& by) {
  return wall_time_detail::wall_time_of(
      wall_time_detail::carried(time.seconds - by.seconds, time.nanoseconds - by.nanoseconds));
}

// `time` moved by a duration of either sign.
constexpr WallTime operator+(const WallTime& time, std::chrono::nanoseconds by) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(by);
  return wall_time_detail::wall_time_of(
      wall_time_detail::carried(time.seconds + seconds.count(), time.nanoseconds + (by - seconds).count()));
}

// The span as a duration; for spans within the range of one (292 years).
constexpr std::chrono::nanoseconds duration_of(const ClockOffset& span) {
  return std::chrono::seconds{span.seconds} + std::chrono::nanoseconds{span.nanoseconds};
}
constexpr std::chrono::nanoseconds since_epoch(const WallTime& time) { return duration_of(time - WallTime{}); }

// Whether the clock was set between two offsets taken in one boot by other
// than `expected`: by more than the threshold either way from it.
constexpr bool clock_set_between(const ClockOffset& before, const ClockOffset& now,
                                 std::chrono::seconds expected = std::chrono::seconds{0}) {
  // Farther than any step (at most 183'598 s) is a setting for certain;
  // nearer, the span fits a duration.
  constexpr std::int64_t farther_than_any_step = std::int64_t{10} * 86'400;
  std::int64_t seconds = 0;
  if (__builtin_sub_overflow(now.seconds, before.seconds, &seconds)) return true;
  if (seconds > farther_than_any_step || seconds < -farther_than_any_step) return true;
  const std::chrono::nanoseconds moved = duration_of({seconds, now.nanoseconds - before.nanoseconds});
  const std::chrono::nanoseconds off = moved - expected;
  return off > clock_set_threshold || off < -clock_set_threshold;
}

}  // namespace scd
