#include "judge_clock.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace scd::simulate {

namespace {
constexpr std::int64_t day_seconds = 86'400;

// The library keeps one zone: TZ is set again only when another is wanted.
void use_tz(const std::string& tz) {
  static std::string in_use;
  if (tz == in_use) return;
  setenv("TZ", tz.c_str(), 1);
  tzset();
  in_use = tz;
}

bool leap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int month_length(std::int64_t year, int month) {
  constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : lengths[static_cast<std::size_t>(month - 1)];
}

// 0 = Sunday; 1970-01-01 was a Thursday.
int weekday_of(std::int64_t days) { return static_cast<int>(((days % 7) + 7 + 4) % 7); }

// The day of the month (maybe past its end) of a native date in `year`, by
// walking the days of the month forward or back.
int native_day(std::int64_t year, const NativeDate& date) {
  if (date.week == 0) return date.day;
  const int weekday = ((date.day % 7) + 7) % 7;
  const std::int64_t first = days_from_civil(year, date.month, 1);
  if (date.week > 0) {
    int day = 1;
    while (weekday_of(first + day - 1) != weekday) ++day;
    int found = 1;
    while (found < date.week) {
      day += 7;
      ++found;
    }
    return day;
  }
  int day = month_length(year, date.month);
  while (weekday_of(first + day - 1) != weekday) --day;
  for (int found = -1; found > date.week; --found) day -= 7;
  return day;
}

// The local-clock second of a native date in `year`.
std::int64_t native_local(std::int64_t year, const NativeDate& date) {
  return (days_from_civil(year, date.month, 1) + native_day(year, date) - 1) * day_seconds + date.time;
}
}  // namespace

std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  // Days of whole years from 1970, then of the months, then the day.
  std::int64_t days = 0;
  if (year >= 1970) {
    // Four hundred years hold 146'097 days.
    days += (year - 1970) / 400 * 146'097;
    for (std::int64_t y = 1970 + (year - 1970) / 400 * 400; y < year; ++y) days += leap(y) ? 366 : 365;
  } else {
    for (std::int64_t y = year; y < 1970; ++y) days -= leap(y) ? 366 : 365;
  }
  for (int m = 1; m < month; ++m) days += month_length(year, m);
  return days + day - 1;
}

void civil_from_days(std::int64_t days, std::int64_t& year, int& month, int& day) {
  year = 1970 + days / 366;  // no earlier than the year sought
  if (days < 0) year = 1970 - (-days) / 365 - 1;
  while (days_from_civil(year + 1, 1, 1) <= days) ++year;
  while (days_from_civil(year, 1, 1) > days) --year;
  std::int64_t left = days - days_from_civil(year, 1, 1);
  month = 1;
  while (left >= month_length(year, month)) left -= month_length(year, month++);
  day = static_cast<int>(left) + 1;
}

JudgeClock JudgeClock::of_tz(std::string tz) {
  JudgeClock clock;
  clock.tz_ = std::move(tz);
  return clock;
}

JudgeClock JudgeClock::of_native(const NativeRule& rule) {
  JudgeClock clock;
  clock.native_ = rule;
  return clock;
}

std::int64_t JudgeClock::offset_at(std::int64_t utc) const {
  if (!tz_.empty()) {
    use_tz(tz_);
    const std::time_t t = utc;
    std::tm broken{};
    localtime_r(&t, &broken);
    return broken.tm_gmtoff;
  }
  // The last transition at or before `utc`, among those of the years around.
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
  civil_from_days((utc + native_.std_offset) / day_seconds - ((utc + native_.std_offset) % day_seconds < 0 ? 1 : 0),
                  year, month, day);
  std::int64_t latest = 0;
  bool daylight = false;
  bool found = false;
  for (std::int64_t y = year - 2; y <= year + 1; ++y) {
    const std::int64_t start = native_local(y, native_.start) - native_.std_offset;
    const std::int64_t end = native_local(y, native_.end) - native_.std_offset - native_.shift;
    for (const auto& [at, starts] : {std::pair{start, true}, std::pair{end, false}}) {
      if (at <= utc && (!found || at > latest)) {
        latest = at;
        daylight = starts;
        found = true;
      }
    }
  }
  return native_.std_offset + (daylight ? native_.shift : 0);
}

std::vector<TrueTransition> JudgeClock::transitions(std::int64_t from, std::int64_t until) const {
  std::vector<TrueTransition> found;
  std::int64_t before = offset_at(from);
  for (std::int64_t at = from; at < until;) {
    const std::int64_t next = std::min(at + day_seconds, until);
    const std::int64_t after = offset_at(next);
    if (after != before) {
      // The first second of the new offset, in (at, next].
      std::int64_t low = at;
      std::int64_t high = next;
      while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (offset_at(middle) == before ? low : high) = middle;
      }
      if (high < until) found.push_back({high, before, after});
    }
    before = after;
    at = next;
  }
  return found;
}

}  // namespace scd::simulate
