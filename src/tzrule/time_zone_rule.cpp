/*
 * Holds the built-in native rule and fits names to the record's fixed-width fields.
 */
#include "tzrule/time_zone_rule.hpp"

#include <cstddef>
#include <string_view>

namespace scd {

const TimeZoneRule default_time_zone_rule = {
    {'E', 'S', 'T'}, -18'000, {'E', 'D', 'T'}, {4, 1, 0, 3600}, {10, -1, 0, 7200}, 3600,
};

void fit_names(TimeZoneRule& rule, std::string_view std_name, std::string_view dst_name) {
  // Each slot is written, so blanks replace what a longer name left.
  for (std::size_t i = 0; i < rule.std_name.size(); ++i) {
    rule.std_name[i] = i < std_name.size() ? std_name[i] : ' ';
    rule.dst_name[i] = i < dst_name.size() ? dst_name[i] : ' ';
  }
}

}  // namespace scd
