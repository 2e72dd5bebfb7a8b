#pragma once
// seasonal-clock-plan [--from TIME] [--count N] [--json] [--] [RULE TEXT...]

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace scd {

struct PlanOptions {
  std::optional<WallTime> from;  // absent: the clock as the daemon reads it
  long count = 4;                // passes to show; 0 shows only the rule
  bool json = false;
  bool help = false;
  bool version = false;
  std::vector<const char*> rule_words;  // joined as the daemon joins its arguments
};

// A bad command line; reported with exit status 1.
struct PlanUsageError {
  std::string message;
};

PlanOptions parse_plan_options(int argc, const char* const* argv);

// TIME = YYYY-MM-DD HH:MM:SS[.mmm], with T allowed for the blank.
std::optional<WallTime> parse_local_time(const std::string& text);

extern const char plan_usage[];

}  // namespace scd
