/*
 * Holds the default rule and picks the field or sign that belongs to one transition, so callers
 * can handle start and end alike.
 */
#include "tzrule/time_zone_rule.hpp"

namespace scd {

const TimeZoneRule default_time_zone_rule = {
    {'E', 'S', 'T'}, -18'000, {'E', 'D', 'T'}, {4, 1, 0, 3600}, {10, -1, 0, 7200}, 3600,
};

const TransitionDate& transition_date(const TimeZoneRule& rule, Transition which) {
  return which == Transition::start ? rule.start : rule.end;
}

std::int32_t signed_shift(const TimeZoneRule& rule, Transition which) {
  // Widened to signed 32 bits before the negation: a shift of 3600 gives -3600.
  return which == Transition::start ? rule.shift : -std::int32_t{rule.shift};
}

const char* transition_name(Transition which) { return which == Transition::start ? "start" : "end"; }

std::array<char, 3> fit_name(std::string_view name) {
  std::array<char, 3> field{};
  for (std::size_t i = 0; i < field.size(); ++i) field[i] = i < name.size() ? name[i] : ' ';
  return field;
}

}  // namespace scd
