/*
 * Turns random draws into daylight-time rules, each returned as text together with a JudgeClock
 * built from the same values, so that a reading of the text can be held against an independent
 * answer. One path writes POSIX TZ strings, one writes the native comma-separated form and one
 * picks a zone by name. The first two share the helpers for shifts, months and offsets. Every draw
 * advances the generator passed in, so adding, dropping or reordering one can change all that it
 * yields afterwards.
 */
#include "drawn_rule.hpp"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <utility>

namespace scd::simulate {

namespace {
constexpr std::int64_t minute = 60;
constexpr std::int64_t hour = 3600;

// The sign is printed apart from the size, because half an hour east has zero hours and would lose
// it: -1800 gives "-0:30", 19800 gives "5:30".
std::string posix_offset(std::int64_t west) {
  const char* sign = west < 0 ? "-" : "";
  const std::int64_t size = west < 0 ? -west : west;
  char text[32];
  if (size % hour == 0) {
    std::snprintf(text, sizeof text, "%s%" PRId64, sign, size / hour);
  } else if (size % minute == 0) {
    std::snprintf(text, sizeof text, "%s%" PRId64 ":%02" PRId64, sign, size / hour, size % hour / minute);
  } else {
    std::snprintf(text, sizeof text, "%s%" PRId64 ":%02" PRId64 ":%02" PRId64, sign, size / hour, size % hour / minute,
                  size % minute);
  }
  return text;
}

std::string posix_time(std::int64_t time) { return "/" + posix_offset(time); }

std::string name_of_three(Random& random) {
  std::string name;
  for (int i = 0; i < 3; ++i) name.push_back(static_cast<char>('A' + random.below(26)));
  return name;
}

// Four of the eight entries are 3600, so an hour comes up about half the time.
std::int64_t draw_shift(Random& random) {
  constexpr std::array<std::int64_t, 8> shifts{3600, 3600, 3600, 3600, 1800, 2700, 5400, 7200};
  return shifts[random.below(shifts.size())];
}

// Months of a start and an end, in either hemisphere, months apart.
std::pair<int, int> draw_months(Random& random) {
  const int start = 2 + static_cast<int>(random.below(4));  // Feb .. May
  const int end = 8 + static_cast<int>(random.below(4));    // Aug .. Nov
  if (random.chance(0.3)) return {end, start};              // southern: daylight over New Year
  return {start, end};
}

// Counts for a year without 29 February; month must be 1 to 12.
int days_before_month(int month) {
  constexpr std::array<int, 12> before{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return before[static_cast<std::size_t>(month - 1)];
}

}  // namespace

// With extra null, standard time stays on whole or half hours and the shift is positive. Quarter
// hours and negative shifts are drawn from extra alone.
DrawnRule draw_posix(Random& random, Random* extra) {
  std::int64_t std_east =
      (static_cast<std::int64_t>(random.below(25)) - 12) * hour + (random.chance(0.2) ? 30 * minute : 0);
  std::int64_t shift = draw_shift(random);
  if (extra != nullptr && extra->chance(0.15)) std_east += (extra->chance(0.5) ? 15 : 45) * minute;
  if (extra != nullptr && extra->chance(0.15)) shift = -shift;  // daylight time behind standard time
  const auto [start_month, end_month] = draw_months(random);
  const auto date = [&random](int month) {
    const double form = random.unit();
    std::string text;
    if (form < 0.75) {
      text = "M" + std::to_string(month) + "." + std::to_string(1 + random.below(5)) + "." +
             std::to_string(random.below(7));
    } else if (form < 0.9) {
      // Jn counts from 1 and skips 29 February, so J60 is 1 March in every year.
      text = "J" + std::to_string(days_before_month(month) + 1 + static_cast<int>(random.below(28)));
    } else {
      // The bare form counts from 0 and includes 29 February: 59 is 1 March in a common year but
      // 29 February in a leap year.
      text = std::to_string(days_before_month(month) + static_cast<int>(random.below(28)));
    }
    std::int64_t time = static_cast<std::int64_t>(random.below(24)) * hour;
    if (random.chance(0.3)) time += static_cast<std::int64_t>(random.below(60)) * minute;
    // Replaces the time with -30 to 49 hours, to reach times before the day and past its end.
    if (random.chance(0.1)) time = (static_cast<std::int64_t>(random.below(80)) - 30) * hour;
    // POSIX takes a missing time as 02:00, so that one may be left out.
    if (time != 2 * hour || random.chance(0.5)) text += posix_time(time);
    return text;
  };
  std::string text = name_of_three(random) + posix_offset(-std_east) + name_of_three(random);
  // Without a daylight offset POSIX assumes one hour ahead of standard time, so only that shift
  // may go unwritten.
  if (shift != hour || random.chance(0.5)) text += posix_offset(-(std_east + shift));
  if (shift < 0 && text.back() >= 'A') text += posix_offset(-(std_east + shift));
  text += "," + date(start_month) + "," + date(end_month);
  return {text, "POSIX", std::nullopt, JudgeClock::of_tz(text), std::nullopt};
}

DrawnRule draw_native(Random& random) {
  NativeRule rule{};
  rule.std_offset = (static_cast<std::int64_t>(random.below(25)) - 12) * hour + (random.chance(0.2) ? 30 * minute : 0);
  rule.shift = draw_shift(random);
  const auto [start_month, end_month] = draw_months(random);
  const auto date = [&random](int month) {
    NativeDate drawn{month, 0, 0, static_cast<std::int64_t>(random.below(24)) * hour};
    // At most 23 hours and 3599 seconds, 86399 in all, the last second of the day.
    if (random.chance(0.3)) drawn.time += static_cast<std::int64_t>(random.below(3600));
    const double form = random.unit();
    if (form < 0.15) {
      drawn.day = 1 + static_cast<int>(random.below(28));  // a day of the month
    } else if (form < 0.65) {
      drawn.week = random.chance(0.3) ? -1 : 1 + static_cast<int>(random.below(4));
      drawn.day = static_cast<int>(random.below(7));
    } else {
      // What POSIX cannot write: the fifth to ninth, the second to ninth last, a weekday past 6.
      drawn.week = random.chance(0.5) ? 5 + static_cast<int>(random.below(5)) : -2 - static_cast<int>(random.below(8));
      drawn.day = static_cast<int>(random.below(19)) - 9;
    }
    return drawn;
  };
  rule.start = date(start_month);
  rule.end = date(end_month);
  const auto item = [](const NativeDate& d) {
    return std::to_string(d.month) + "," + std::to_string(d.week) + "," + std::to_string(d.day) + "," +
           std::to_string(d.time);
  };
  // The zone part's offset counts hours west of UTC.
  const std::int64_t west = -rule.std_offset;
  char offset[16];
  std::snprintf(offset, sizeof offset, "%s%" PRId64 "%s", west < 0 ? "-" : "", (west < 0 ? -west : west) / hour,
                (west < 0 ? -west : west) % hour != 0 ? ":30" : "");
  const std::string text = name_of_three(random) + offset + name_of_three(random) + "," + item(rule.start) + "," +
                           item(rule.end) + "," + std::to_string(rule.shift);
  // The judge hands to the C library what POSIX can write, and walks the rest.
  const auto posix_date = [](const NativeDate& d) -> std::optional<std::string> {
    // J keeps the date fixed in leap years too; drawn days stop at 28, so 29 February never needs
    // writing.
    if (d.week == 0) return "J" + std::to_string(days_before_month(d.month) + d.day) + posix_time(d.time);
    if (d.day < 0 || d.day > 6) return std::nullopt;
    if (d.week >= 1 && d.week <= 4)
      return "M" + std::to_string(d.month) + "." + std::to_string(d.week) + "." + std::to_string(d.day) +
             posix_time(d.time);
    // Week 5 means the last one in POSIX, which is -1 here; a native fifth week has no equivalent
    // and is left to the walk.
    if (d.week == -1) return "M" + std::to_string(d.month) + ".5." + std::to_string(d.day) + posix_time(d.time);
    return std::nullopt;
  };
  const std::optional<std::string> start = posix_date(rule.start);
  const std::optional<std::string> end = posix_date(rule.end);
  if (start && end) {
    // The daylight offset is always written, since the shift need not be an hour: 3600 with a
    // shift of 1800 gives "AAA-1BBB-1:30".
    const std::string tz = "AAA" + posix_offset(-rule.std_offset) + "BBB" +
                           posix_offset(-(rule.std_offset + rule.shift)) + "," + *start + "," + *end;
    return {text, "native, judged by the C library as " + tz, std::nullopt, JudgeClock::of_tz(tz), rule};
  }
  return {text, "native, judged by the walk", std::nullopt, JudgeClock::of_native(rule), rule};
}

// The serving list must not be empty. The judge gets the zone's path under the simulated
// directory, whether or not the rule's text carries the colon.
DrawnRule draw_zone(Random& random, const SimulatedZones& zones) {
  const std::string& name = zones.serving[random.below(zones.serving.size())];
  const std::string text = (random.chance(0.5) ? ":" : "") + name;
  return {text, "zone", name, JudgeClock::of_tz(":" + zones.directory + "/" + name), std::nullopt};
}

}  // namespace scd::simulate
