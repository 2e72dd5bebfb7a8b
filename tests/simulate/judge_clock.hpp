#pragma once
// The simulator's independent clock: the offset of local time from UTC that
// a machine must show at each moment, worked out without the daemon's
// calendar or rule code. A POSIX string or a zone file goes to the C
// library (TZ set, tzset, localtime_r); the native items that POSIX cannot
// write (the fifth to ninth weekday, the second to ninth last) are walked
// day by day here.

#include <cstdint>
#include <string>
#include <vector>

namespace scd::simulate {

// A native rule's dates as the judge reads them: the n-th (week 1 .. 9) or
// n-th last (-1 .. -9) weekday `day` of `month`, or the day of the month
// `day` (week 0), at `time` seconds after that day's midnight, counted on
// the clock in force before the transition (standard time at the start,
// daylight time at the end); a day past the month's end counts on into the
// next.
struct NativeDate {
  int month;
  int week;
  int day;
  std::int64_t time;
};

struct NativeRule {
  std::int64_t std_offset;  // seconds east of UTC
  std::int64_t shift;       // seconds of daylight time
  NativeDate start;
  NativeDate end;
};

// A transition on the true timeline: its UTC second and the offsets before
// and after it.
struct TrueTransition {
  std::int64_t utc;
  std::int64_t offset_before;
  std::int64_t offset_after;
};

class JudgeClock {
 public:
  // A TZ value: a POSIX string, or ":" and a zone file's absolute path.
  static JudgeClock of_tz(std::string tz);
  static JudgeClock of_native(const NativeRule& rule);

  // Local time minus UTC at the UTC second `utc`.
  std::int64_t offset_at(std::int64_t utc) const;
  // The transitions with UTC seconds in [from, until), in order (found a
  // day apart and then to the second: no two lie within a day).
  std::vector<TrueTransition> transitions(std::int64_t from, std::int64_t until) const;
  const std::string& tz() const { return tz_; }

 private:
  std::vector<TrueTransition> search_transitions(std::int64_t from, std::int64_t until) const;

  std::string tz_;  // empty: the native rule
  NativeRule native_{};
};

// How far a clock that keeps local time, reading `reading_ns`, is from what
// it must read at the UTC nanosecond `utc_ns`, where local time is `offset`
// seconds ahead of UTC: the judgement of every checkpoint, the simulated
// machine's and the real one's.
constexpr std::int64_t deviation_from_truth(std::int64_t reading_ns, std::int64_t utc_ns, std::int64_t offset) {
  return reading_ns - utc_ns - offset * 1'000'000'000;
}

// Whether the daemon's cycle can serve the native rule, by the judge's own
// calendar: over the 400 years from 2000 (which repeat), starts and ends
// alternate, and each season, counted on the clock the step before it
// leaves, lasts longer than the day's pause after that step.
bool native_rule_serves(const NativeRule& rule);

// Days from 1970-01-01 to the civil date (proleptic Gregorian), the judge's
// own arithmetic.
std::int64_t days_from_civil(std::int64_t year, int month, int day);
// The civil year, month and day of a count of days from 1970-01-01.
void civil_from_days(std::int64_t days, std::int64_t& year, int& month, int& day);

}  // namespace scd::simulate
