#include "tzrule/time_zone_rule.hpp"

namespace scd {

const TIME_ZONE_RULE DEFAULT_TIME_ZONE_RULE = {
    {'E', 'S', 'T'}, 50, {'E', 'D', 'T'}, 4, 1, 0, 3600, 10, -1, 0, 7200, 3600,
};

}  // namespace scd
