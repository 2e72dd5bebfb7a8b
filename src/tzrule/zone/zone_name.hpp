#pragma once
// What may be looked up as a zone name, so that a name can never reach a
// file outside the zoneinfo directory by its spelling:
//
//   name      = component {/ component}     at most 255 characters
//   component = (letter | digit | _ | - | +) {letter | digit | _ | - | +}
//
// so no component is empty, "." or "..", or begins with ".", and the name
// never begins with "/".

#include <string_view>

#include "tzrule/rule_failure.hpp"

namespace scd {

// Empty when the name may be looked up, else why not.
RuleFailure zone_name_problem(std::string_view name);

}  // namespace scd
