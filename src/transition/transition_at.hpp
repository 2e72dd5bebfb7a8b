#pragma once
// One transition of a rule at its instant, as the search finds it, the cycle
// steps it and the record keeps it. The end of daylight time in 1996 under
// the default rule is {Transition::end, 846'381'600, -3600}:
// 1996-10-27 02:00:00 on the local clock, one hour back.

#include <cstdint>

#include "tzrule/listed_changes.hpp"
#include "tzrule/transition_schedule.hpp"

namespace scd {

struct TransitionAt {
  Transition transition;  // start when the clock moves forward, end when back
  std::int64_t instant;   // seconds of the local clock, as WallTime::seconds
  std::int32_t shift;     // seconds the clock moves, signed: +shift at the yearly start, -shift at its end,
                          // a listed change's own (-183'598 .. 183'598)

  bool operator==(const TransitionAt&) const = default;
};

// A zone's listed change as a transition: one that moves the clock forward
// is a start.
inline TransitionAt transition_of(const ListedChange& change) {
  return {change.shift > 0 ? Transition::start : Transition::end, change.instant, change.shift};
}

}  // namespace scd
