#pragma once
#include <cstdint>

#include "platform/platform.hpp"

namespace scd {

// The largest delay one call accepts: 2'147'483 whole seconds.
constexpr std::int32_t LONGEST_DELAY_MILLISECONDS = 2'147'483'000;

// The delay service: sleeps that many milliseconds; 0 or less returns at once.
void delay(Platform& platform, std::int32_t milliseconds);

}  // namespace scd
