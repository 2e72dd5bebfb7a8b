/*
 * Puts a transition's time and day into words. The time is first split into whole days and a
 * second of the day; the days choose the joining words, and the rule's own day always closes the
 * phrase.
 */
#include "plan/transition_words.hpp"

#include <string_view>

#include "plan/plan_format.hpp"
#include "calendar/civil_time.hpp"
#include "tzrule/rule_words.hpp"

namespace scd {

namespace {
// "the first Sunday of April", "the second-last Sunday of October", "26 April"
void put_day(OutputStream& out, const TransitionDate& date) {
  const std::string_view month = month_name(date.month);
  // Week 0 makes `day` a day of the month; otherwise it is a weekday.
  if (date.week == 0) {
    out.put_integer(date.day);
    out.put(' ');
    out.put(month);
    return;
  }
  out.put("the ");
  if (date.week == -1) {
    out.put("last");
  } else {
    // Week -2 gives "second" and then "-last"; -1 is handled above, as it takes no ordinal.
    out.put(ordinal_word(date.week > 0 ? date.week : -date.week));
    if (date.week < 0) out.put("-last");
  }
  out.put(' ');
  out.put(weekday_name(date.day));
  out.put(" of ");
  out.put(month);
}
}  // namespace

void put_transition_words(OutputStream& out, const TransitionDate& date) {
  // A time below zero belongs to an earlier day: -3600 splits into day -1 and second 82'800, which
  // is 23:00.
  const DaysAndSeconds split = split_days(date.time);
  out.put("at ");
  put_clock(out, split.second_of_day, 2, false);  // "01:00", or "01:00:30"
  const std::int64_t days = split.days;
  if (days == 0) {
    out.put(" on ");
  } else if (days == 1 || days == -1) {
    out.put(days > 0 ? " on the day after " : " on the day before ");
  } else {
    out.put(", ");
    out.put_integer(days < 0 ? -days : days);
    out.put(days > 0 ? " days after " : " days before ");
  }
  put_day(out, date);
}

}  // namespace scd
