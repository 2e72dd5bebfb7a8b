#include "plan/transition_words.hpp"

#include <string_view>

#include "runtime/civil_time.hpp"

namespace scd {

namespace {
constexpr std::string_view months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view weekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::string_view ordinals[10] = {"",      "first",   "second", "third",  "fourth",
                                           "fifth", "sixth",   "seventh", "eighth", "ninth"};

// "01:00", or "01:00:30" when the seconds are not 0.
void put_time_of_day(OutputStream& out, std::int32_t second_of_day) {
  out.put_digits(static_cast<std::uint32_t>(second_of_day / 3600), 2);
  out.put(':');
  out.put_digits(static_cast<std::uint32_t>(second_of_day / 60 % 60), 2);
  if (second_of_day % 60 != 0) {
    out.put(':');
    out.put_digits(static_cast<std::uint32_t>(second_of_day % 60), 2);
  }
}

// "the first Sunday of April", "the second-last Sunday of October", "26 April"
void put_day(OutputStream& out, const TransitionDate& date) {
  const std::string_view month = months[date.month - 1];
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
    out.put(ordinals[date.week > 0 ? date.week : -date.week]);
    if (date.week < 0) out.put("-last");
  }
  out.put(' ');
  out.put(weekdays[((date.day % 7) + 7) % 7]);
  out.put(" of ");
  out.put(month);
}
}  // namespace

void put_transition_words(OutputStream& out, const TransitionDate& date) {
  const DaysAndSeconds split = split_days(date.time);
  out.put("at ");
  put_time_of_day(out, split.second_of_day);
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
