#pragma once
// The instants a rule names, worked out on their own with the std::chrono
// calendar, to check the daemon's results against. Seconds count from
// 1970-01-01 00:00:00 on the local calendar, as WallTime does.

#include <chrono>
#include <cstdint>

namespace scd::fuzz {

struct RuleSide {
  int month;  // 1 .. 12
  int week;   // -9 .. 9; 0: `day` is a day of the month
  int day;    // weekday (acts modulo 7), or day of the month 1 .. 31
  int time;   // seconds after midnight, 0 .. 86'399
};

inline std::int64_t days_since_1970(std::chrono::sys_days day) { return day.time_since_epoch().count(); }

// The day of the side's transition in `year`, counted from 1970-01-01. Days
// beyond the month run on into the next one (the 5th Sunday of a month that
// has four is in the month after; a day of the month 31 in April is 1 May).
inline std::int64_t transition_day(int year, const RuleSide& side) {
  using namespace std::chrono;
  const sys_days first{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(side.month)} / 1};
  if (side.week == 0) return days_since_1970(first) + side.day - 1;
  const weekday wanted{static_cast<unsigned>(((side.day % 7) + 7) % 7)};
  if (side.week > 0) {
    const int ahead = static_cast<int>((wanted - weekday{first}).count());
    return days_since_1970(first) + ahead + 7 * (side.week - 1);
  }
  const sys_days last{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(side.month)} /
                      std::chrono::last};
  const int back = static_cast<int>((weekday{last} - wanted).count());
  return days_since_1970(last) - back - 7 * (-side.week - 1);
}

inline std::int64_t transition_second(int year, const RuleSide& side) {
  return transition_day(year, side) * 86'400 + side.time;
}

inline int year_of_day(std::int64_t days) {
  using namespace std::chrono;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  return static_cast<int>(date.year());
}

inline unsigned days_in_month(int year, int month) {
  using namespace std::chrono;
  const year_month_day_last last{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                 std::chrono::last};
  return static_cast<unsigned>(last.day());
}

inline std::int64_t floor_days(std::int64_t seconds) {
  return seconds >= 0 ? seconds / 86'400 : -((-seconds + 86'399) / 86'400);
}

}  // namespace scd::fuzz
