#include "tzrule/time_zone_rule.hpp"

namespace scd {

const TIME_ZONE_RULE DEFAULT_TIME_ZONE_RULE = {
    {'E', 'S', 'T'}, 50, {'E', 'D', 'T'}, 4, 1, 0, 3600, 10, -1, 0, 7200, 3600,
};

std::array<char, 3> fit_name(std::string_view name) {
  std::array<char, 3> field{};
  for (std::size_t i = 0; i < field.size(); ++i) field[i] = i < name.size() ? name[i] : ' ';
  return field;
}

}  // namespace scd
