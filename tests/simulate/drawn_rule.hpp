#pragma once
// The rule of a machine's life, drawn from its seed: its text as the daemon
// reads it (a native rule, a POSIX string or a zone of the tests' own), and
// the same rule as the judge reads it (judge_clock.hpp).

#include <optional>
#include <string>

#include "judge_clock.hpp"
#include "machine_life.hpp"
#include "simulation_random.hpp"

namespace scd::simulate {

struct DrawnRule {
  std::string text;
  std::string form;                 // and how the judge reads it
  std::optional<std::string> zone;  // the followed zone's name
  JudgeClock judge;
  std::optional<NativeRule> native;  // a native rule's dates, whichever way the judge reads it
};

// Every item form: the n-th and n-th last weekday up to the ninth, weekdays
// past 6, a day of the month, any time of day; either hemisphere.
DrawnRule draw_native(Random& random);
// Mm.w.d, Jn and n dates, times past 24 h and below 0, shifts of 30 min to 2 h.
// `extra` draws what later lives add (a daylight time behind standard
// time, offsets of a quarter hour), so that the draws of `random` stay
// those of the lives before; none when it is null.
DrawnRule draw_posix(Random& random, Random* extra);
DrawnRule draw_zone(Random& random, const SimulatedZones& zones);

}  // namespace scd::simulate
