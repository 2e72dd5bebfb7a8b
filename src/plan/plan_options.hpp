#pragma once
// seasonal-clock-plan [OPTION]... [--] [RULE TEXT...]
//
// GNU conventions: --count=2 or --count 2, a unique prefix (--cou 2), -h and
// -V, options anywhere before "--"; the words that are no options are the
// rule text, joined by blanks as the daemon joins its arguments:
//
//   --from 2027-01-01 CET-1CEST,M3.5.0,M10.5.0/3 --count=2
//     from 2027-01-01 00:00:00, two passes, rule "CET-1CEST,M3.5.0,M10.5.0/3"
//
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
#include <string>
#include <string_view>
#include <vector>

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

constexpr long largest_count = 10'000'000;

struct PlanOptions {
  std::optional<PlanTime> from;      // absent: the clock, or the first of January of `year`
  std::optional<PlanTime> until;     // show the passes whose transition is before it
  std::optional<std::int32_t> year;  // 1 .. 9999: show the passes whose transition falls in it
  std::optional<long> count;         // 0 .. largest_count; absent: 4, or no limit with a bound
  bool json = false;
  // --installed: the rule, the environment and the step record of the
  // installed daemon (installed_plan.hpp), from these files when named.
  bool installed = false;
  std::optional<std::string> rule_file;
  std::optional<std::string> state_directory;
  bool help = false;
  bool version = false;
  std::vector<const char*> rule_words;  // joined as the daemon joins its arguments
};

// The passes to show at most: --count, else 4 without --year or --until,
// else as many as the bounds let through.
long passes_to_show(const PlanOptions& options);

// A bad command line; reported with exit status 1.
struct PlanUsageError {
  std::string message;
};

PlanOptions parse_plan_options(int argc, const char* const* argv);

extern const char plan_usage[];

}  // namespace scd
