#pragma once
// seasonal-clock-plan [OPTION]... [--] [RULE TEXT...]
//
// GNU conventions: --count=2 or --count 2, a unique prefix (--cou 2), -h and
// -V, options anywhere before "--"; the words that are no options are the
// rule text, joined by blanks as the daemon joins its arguments:
//
//   --from 2027-01-01 CET-1CEST,M3.5.0,M10.5.0/3 --count=2
//     from 2027-01-01 00:00:00, two passes, rule "CET-1CEST,M3.5.0,M10.5.0/3"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plan/plan_time.hpp"

namespace scd {

constexpr long largest_count = 10'000'000;

struct PlanOptions {
  std::optional<PlanTime> from;      // absent: the clock, or the first of January of `year`
  std::optional<PlanTime> until;     // show the passes whose transition is before it
  std::optional<std::int32_t> year;  // 1 .. 9999: show the passes whose transition falls in it
  std::optional<long> count;         // 0 .. largest_count; absent: 4, or no limit with a bound
  bool json = false;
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
