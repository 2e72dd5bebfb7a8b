#include "tzrule/time_zone_rule.hpp"

namespace scd {

const TimeZoneRule default_time_zone_rule = {
    {'E', 'S', 'T'}, 50, {'E', 'D', 'T'}, 4, 1, 0, 3600, 10, -1, 0, 7200, 3600,
};

TransitionDate transition_date(const TimeZoneRule& rule, Transition which) {
  if (which == Transition::start) return {rule.start_month, rule.start_week, rule.start_day, rule.start_time};
  return {rule.end_month, rule.end_week, rule.end_day, rule.end_time};
}

std::int32_t signed_shift(const TimeZoneRule& rule, Transition which) {
  return which == Transition::start ? rule.shift : -std::int32_t{rule.shift};
}

const char* transition_name(Transition which) { return which == Transition::start ? "start" : "end"; }

std::array<char, 3> fit_name(std::string_view name) {
  std::array<char, 3> field{};
  for (std::size_t i = 0; i < field.size(); ++i) field[i] = i < name.size() ? name[i] : ' ';
  return field;
}

}  // namespace scd
