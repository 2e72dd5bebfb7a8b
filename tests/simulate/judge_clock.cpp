/*
 * Works out how far local time is ahead of UTC at a given second, and where that offset changes. A
 * clock holds either a TZ string, answered by the C library, or a native rule, whose dates are
 * counted out with the calendar functions here; offset_at takes one path or the other, and the
 * search for transitions builds on its answers alone. The TZ setting and the cache of found
 * transitions are shared by the whole process with no lock, so clocks are to be used from one
 * thread at a time.
 */
#include "judge_clock.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>

namespace scd::simulate {

namespace {
constexpr std::int64_t day_seconds = 86'400;

// The library keeps one zone: TZ is set again only when another is wanted.
void use_tz(const std::string& tz) {
  // Skipping the call holds good only while nothing else in the process changes TZ.
  static std::string in_use;
  if (tz == in_use) return;
  setenv("TZ", tz.c_str(), 1);
  // localtime_r need not look at TZ by itself, so the new value has to be loaded here.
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
  // Folds any day number into 0 .. 6: 7 becomes 0 (Sunday), 8 becomes 1, and -1 becomes 6.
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
  // Week -1 takes no step back. A far count may leave the month: from a last weekday on the 24th,
  // week -5 gives day -4, which native_local counts back into the month before.
  for (int found = -1; found > date.week; --found) day -= 7;
  return day;
}

// The local-clock second of a native date in `year`.
std::int64_t native_local(std::int64_t year, const NativeDate& date) {
  // The day is added to the first of the month as a plain count, so day 31 of April comes out as 1
  // May.
  return (days_from_civil(year, date.month, 1) + native_day(year, date) - 1) * day_seconds + date.time;
}
}  // namespace

// Days in eras of 400 years (146'097 days), counted from 1 March so that a
// leap day ends its year.
std::int64_t days_from_civil(std::int64_t year, int month, int day) {
  const std::int64_t y = month <= 2 ? year - 1 : year;
  // Division truncates toward zero, so negative years are shifted first to round down: y = -1
  // gives era -1 and year_of_era 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  // The fraction gives the days before each month counted from March: 0 for March, 155 / 5 = 31
  // for April, 308 / 5 = 61 for May.
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146'097 + day_of_era - 719'468;
}

void civil_from_days(std::int64_t days, std::int64_t& year, int& month, int& day) {
  const std::int64_t z = days + 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t day_of_era = z - era * 146'097;
  // Takes out the leap days before dividing by 365. On the era's last day, 146'096, this is
  // (146'096 - 100 + 4 - 1) / 365 = 399, where the uncorrected division would give 400.
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
  day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  month = static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

bool native_rule_serves(const NativeRule& rule) {
  struct Instant {
    std::int64_t local;
    bool start;
  };
  std::vector<Instant> instants;
  // The years at both edges are included because a date's time may carry it into the next year,
  // and the last season before 2400 needs its following step.
  for (std::int64_t year = 1999; year <= 2400; ++year) {
    instants.push_back({native_local(year, rule.start), true});
    instants.push_back({native_local(year, rule.end), false});
  }
  std::stable_sort(instants.begin(), instants.end(),
                   [](const Instant& a, const Instant& b) { return a.local < b.local; });
  const std::int64_t from = days_from_civil(2000, 1, 1) * day_seconds;
  const std::int64_t until = days_from_civil(2400, 1, 1) * day_seconds;
  for (std::size_t i = 1; i < instants.size(); ++i) {
    const Instant& before = instants[i - 1];
    const Instant& after = instants[i];
    if (before.local < from || before.local >= until) continue;
    if (after.local == before.local || after.start == before.start) return false;
    // The two instants are read on different clocks, so the shift is taken out of a daylight
    // season and added to a standard one. With a shift of 3600, a start at 02:00 and an end at
    // 03:00 the next day are 90'000 s apart on paper but 86'400 s in truth, which is not enough.
    if (after.local - before.local - (before.start ? rule.shift : -rule.shift) <= day_seconds) return false;
  }
  return true;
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
  // Rounds down to the local standard day: second -1 divides to 0 with a negative remainder,
  // giving day -1, 31 December 1969.
  civil_from_days((utc + native_.std_offset) / day_seconds - ((utc + native_.std_offset) % day_seconds < 0 ? 1 : 0),
                  year, month, day);
  std::int64_t latest = 0;
  bool daylight = false;
  bool found = false;
  for (std::int64_t y = year - 2; y <= year + 1; ++y) {
    const std::int64_t start = native_local(y, native_.start) - native_.std_offset;
    // The end is written in daylight time, so both offsets come off: 03:00 with an offset and a
    // shift of 3600 each is 01:00 UTC.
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

// A zone file's transitions, found once for the years asked so far: the C
// library parses the file's footer again at each reading past its table.
std::vector<TrueTransition> JudgeClock::transitions(std::int64_t from, std::int64_t until) const {
  if (tz_.empty() || tz_[0] != ':') return search_transitions(from, until);
  struct Found {
    std::int64_t from;
    std::int64_t until;
    std::vector<TrueTransition> transitions;
  };
  // Keyed by the TZ value, so clocks of the same zone share one entry, which covers a single
  // unbroken stretch; the searches below fill any gap up to a newly asked range.
  static std::map<std::string, Found, std::less<>> cache;
  auto entry = cache.find(tz_);
  if (entry == cache.end()) entry = cache.emplace(tz_, Found{from, until, search_transitions(from, until)}).first;
  Found& known = entry->second;
  if (from < known.from) {
    std::vector<TrueTransition> before = search_transitions(from, known.from);
    known.transitions.insert(known.transitions.begin(), before.begin(), before.end());
    known.from = from;
  }
  if (until > known.until) {
    const std::vector<TrueTransition> after = search_transitions(known.until, until);
    known.transitions.insert(known.transitions.end(), after.begin(), after.end());
    known.until = until;
  }
  const auto first = std::lower_bound(known.transitions.begin(), known.transitions.end(), from,
                                      [](const TrueTransition& t, std::int64_t s) { return t.utc < s; });
  const auto last = std::lower_bound(first, known.transitions.end(), until,
                                     [](const TrueTransition& t, std::int64_t s) { return t.utc < s; });
  return {first, last};
}

std::vector<TrueTransition> JudgeClock::search_transitions(std::int64_t from, std::int64_t until) const {
  std::vector<TrueTransition> found;
  std::int64_t before = offset_at(from);
  for (std::int64_t at = from; at < until;) {
    const std::int64_t next = std::min(at + day_seconds, until);
    const std::int64_t after = offset_at(next);
    if (after != before) {
      // The first second of the new offset, in (at, next].
      std::int64_t low = at;
      std::int64_t high = next;
      // Throughout, low still has the old offset and high does not, so high ends on the first
      // changed second, after at most 17 halvings of a day.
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
