/*
 * Turns transition dates and whole schedules into English phrases by looking numbers up in word
 * tables and joining the pieces. rule_in_brief describes the yearly rule through
 * transition_in_words, which chooses the wording of the day and leaves the time to time_of_day.
 * The month and ordinal lookups index their tables directly, so those numbers must be in range
 * before they get here.
 */
#include "tzrule/rule_words.hpp"

#include <cstdint>

#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"

namespace scd {

namespace {
const char* const months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
const char* const weekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// The empty slot 0 lets a week number index its own word without subtracting 1.
const char* const ordinals[10] = {"",      "first", "second",  "third",  "fourth",
                                  "fifth", "sixth", "seventh", "eighth", "ninth"};

// "02:00:00"; a time outside the day (POSIX rules run from -167 to 167 hours)
// as the time of day with the days it carries: "02:00:00, 2 days later".
std::string time_of_day(std::int32_t seconds) {
  // 180'000 s is 2 * 86'400 + 7'200, so it gives 2 days and 02:00:00.
  const DaysAndSeconds split = split_days(seconds);
  const std::int64_t days = split.days;
  const std::int32_t second_of_day = split.second_of_day;
  char text[8];
  std::string words(text, write_time_of_day(text, second_of_day));
  if (days != 0) {
    const std::int64_t count = days < 0 ? -days : days;
    words += ", " + std::to_string(count) + (count == 1 ? " day " : " days ") + (days < 0 ? "earlier" : "later");
  }
  return words;
}

}  // namespace

const char* month_name(int month) { return months[month - 1]; }
const char* weekday_name(int day) { return weekdays[weekday_of(day)]; }
const char* ordinal_word(int n) { return ordinals[n]; }

std::string transition_in_words(const TransitionDate& date) {
  const std::int8_t week = date.week;
  const std::int8_t day = date.day;
  const std::string month = month_name(date.month);  // months are checked at start
  std::string day_words;
  // A nonzero days_after decides the date alone; month, week and day are then left out of the
  // words.
  if (date.days_after != 0) {
    day_words = "day " + std::to_string(date.days_after) + " of the year counted from 0 (1 January)";
  } else if (week == 0) {
    // With week 0, day is a day of the month, not a weekday.
    day_words = "day " + std::to_string(day) + " of " + month;
  } else {
    const std::string weekday = weekday_name(day);
    if (week > 0) {
      day_words = std::string("the ") + ordinal_word(week) + " " + weekday + " of " + month;
    } else if (week == -1) {
      day_words = "the last " + weekday + " of " + month;
    } else {
      // Week -2 reads "the second-last"; -1 has its own branch, or it would read "the first-last".
      day_words = std::string("the ") + ordinal_word(-week) + "-last " + weekday + " of " + month;
    }
  }
  return day_words + " at " + time_of_day(date.time);
}

// The schedule in its order: the listed changes while they hold, then the
// yearly rule (or what the zone says of the times after them).
std::string rule_in_brief(const TransitionSchedule& schedule, std::int64_t now) {
  std::string yearly;
  if (schedule.yearly) {
    yearly = "daylight time from " + transition_in_words(schedule.yearly->start) + " to " +
             transition_in_words(schedule.yearly->end) + ", shift " + std::to_string(schedule.shift()) + " s";
  }
  const ListedChanges& listed = schedule.listed;
  // Without a yearly rule this returns an empty string.
  if (!listed.held_until || held_until_on_clock(listed) <= now) return yearly;
  const auto until = timestamp_text(WallTime{held_until_on_clock(listed), 0});
  const std::string then = schedule.yearly      ? yearly
                           : listed.future_told ? std::string("no more")
                                                : std::string("nothing: its file tells nothing later");
  // 19 characters cover the date and the time to the second, as in 2027-03-14 02:00:00.
  return "the changes the zone lists up to " + std::string(until.data(), 19) + ", then " + then;
}

}  // namespace scd
