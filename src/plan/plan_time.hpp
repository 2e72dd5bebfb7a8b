#pragma once
// The times that --from and --until take, read before the clock is:
//
//   now                       the clock as the daemon reads it
//   @1800000000               a raw clock value: 2027-01-15 08:00:00 (the clock
//                             counts local wall time, no zone)
//   2027-01-15                that day at 00:00:00
//   08:30, 08:30:15           that time today, by the clock
//   2027-01-15 08:30          that minute, at its second 0
//   2027-01-15 08:30:00       as the programs write it, a T may stand for the
//   2027-01-15T08:30:00.250   blank, milliseconds may follow
//
// Every form names a time of the years 1 .. 9999.

#include <cstdint>
#include <optional>
#include <string_view>

#include "calendar/wall_time.hpp"

namespace scd {

struct PlanTime {
  enum class Kind : std::uint8_t {
    clock,        // now
    local,        // `local` as it stands
    time_of_day,  // `second_of_day` on the clock's day
  };
  Kind kind = Kind::clock;
  WallTime local{};                // Kind::local: years 1 .. 9999
  std::int32_t second_of_day = 0;  // Kind::time_of_day: 0 .. 86'399
};

// Nothing when the text is none of the forms, or names a time outside them.
std::optional<PlanTime> read_plan_time(std::string_view text);

// The time, once the clock's reading is known.
WallTime resolve_plan_time(const PlanTime& time, WallTime clock);

// The first second of a year: 2027 gives 2027-01-01 00:00:00.
WallTime start_of_year(std::int32_t year);

}  // namespace scd
