/*
 * Checks a zone name's spelling alone, without looking for its file. The whole name's length is
 * tested first, then its components from left to right, and the first problem found is the one
 * reported.
 */
#include "tzrule/zone/zone_name.hpp"

namespace scd {

namespace {
constexpr std::size_t longest_zone_name = 255;

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+';
}

// component = name_char {name_char}
RuleFailure component_problem(std::string_view component, std::size_t position) {
  if (component.empty()) return {"a zone name has no empty component and does not begin or end with \"/\"", position};
  // Tested before the leading dot below, so that these two get their own message.
  if (component == "." || component == "..") return {"a zone name has no \".\" or \"..\" component", position};
  if (component.front() == '.') return {"a zone name has no component beginning with \".\"", position};
  for (std::size_t i = 0; i < component.size(); ++i) {
    if (!is_name_char(component[i])) {
      return {"a zone name holds only letters, digits and / _ - +", position + i};
    }
  }
  return {};
}
}  // namespace

RuleFailure zone_name_problem(std::string_view name) {
  if (name.empty()) return {"a zone name must not be empty"};
  if (name.size() > longest_zone_name) return {"a zone name has at most 255 characters"};
  std::size_t from = 0;
  for (;;) {
    const std::size_t slash = name.find('/', from);
    const std::string_view component = name.substr(from, slash == std::string_view::npos ? slash : slash - from);
    // Positions count from 1: in "Europe//Berlin" the empty component starts at index 7 and is
    // reported at 8.
    if (RuleFailure failure = component_problem(component, from + 1)) return failure;
    if (slash == std::string_view::npos) return {};
    // After a trailing slash this equals the name's size, so the next component is empty and
    // refused.
    from = slash + 1;
  }
}

}  // namespace scd
