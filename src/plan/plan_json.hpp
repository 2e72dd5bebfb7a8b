#pragma once
#include <string>

#include "plan/plan_run.hpp"

namespace scd {

// The plan as one JSON document (see the manual page for its fields).
std::string plan_json(const Plan& plan, bool with_passes);

}  // namespace scd
