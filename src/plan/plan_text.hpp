#pragma once
#include <string>

#include "plan/plan_run.hpp"

namespace scd {

// The rule in words, e.g. "the first Sunday of April at 01:00:00".
std::string rule_in_words(const TimeZoneRule& rule);

// The plan for a person: the rule in words, then one line per pass.
std::string plan_text(const Plan& plan);

}  // namespace scd
