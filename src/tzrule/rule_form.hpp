#pragma once
// The three forms of a rule text, told apart on the text chosen from the
// parameter or TZ:
//
//   zone name  :Europe/Berlin, or Europe/Berlin (no comma and a '/')
//   POSIX TZ   CET-1CEST,M3.5.0,M10.5.0/3 (M or J after the first comma)
//   native     EST5EDT,4,1,0,3600,10,-1,0,7200,3600 (anything else)

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scd {

enum class RuleForm : std::uint8_t { native, posix_tz, zone_name };

RuleForm rule_form_of(std::string_view text);

// The zone name of a text in the zone-name form: the text without its ':'.
std::string_view zone_name_in(std::string_view text);

// Why a text in the POSIX or zone-name form cannot serve: a reason such as
// "unknown zone", with the position (from 1) in the POSIX string it concerns
// and the system's errno when either applies (0 otherwise).
struct FormFailure {
  const char* reason = nullptr;
  std::size_t position = 0;
  int system_errno = 0;

  explicit operator bool() const { return reason != nullptr; }
};

// The one place where such a text is refused: raises the unusable-rule
// condition naming the POSIX string or the zone and the reason. `zone_rule`
// is the POSIX string a zone's file gave, shown with the reason when not empty.
[[noreturn]] void refuse_rule(RuleForm form, std::string_view text, const FormFailure& failure,
                              std::string_view zone_rule = {});

}  // namespace scd
