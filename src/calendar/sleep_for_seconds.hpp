#pragma once
#include <cstdint>

#include "platform/platform.hpp"

namespace scd {

// The seconds one delay can hold: 2'147'483 s is 2'147'483'000 ms.
constexpr std::int32_t sleep_chunk_seconds = 2'147'483;

// Waits `seconds` in chunks of sleep_chunk_seconds, then the remainder in one
// last delay, which is made in every case, also for 0 or less. A remainder
// whose milliseconds do not fit in 32 bits (-2'147'484 s or less) raises the
// overflow condition.
void sleep_for_seconds(Platform& platform, std::int32_t seconds);

}  // namespace scd
