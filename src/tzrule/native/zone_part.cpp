/*
 * Cuts the zone part by position, not by looking for letters or digits: three characters off each
 * end are the names and whatever lies between them is the offset. The offset is worked out in
 * tenths of an hour west of UTC, while the rule holds seconds east of it, so read_zone_part
 * converts on the way in and again on the way out. That round trip lets an unreadable hours text
 * fall back on the offset the rule already has.
 */
#include "tzrule/native/zone_part.hpp"

#include <cstddef>

#include "base/conditions.hpp"
#include "base/integer_text.hpp"
#include "tzrule/native/text_piece.hpp"

namespace scd {

namespace {
constexpr std::size_t name_length = 3;
constexpr std::int32_t largest_offset_tenths = 999;  // 99.9 hours
constexpr std::int32_t largest_minutes = 99;

constexpr std::int32_t seconds_per_tenth = 360;

// offset = [+|-]hours[:minutes]; the sign of the minutes' share is the sign
// character of the text, so "-0:30" gives -0.5. The offset is read in tenths
// of an hour, west of UTC positive, as the form writes it.
std::int32_t read_offset_tenths(std::string_view offset, std::int32_t tenths) {
  const std::size_t colon = offset.find(':');
  if (auto hours = read_decimal(offset.substr(0, colon), 1, largest_offset_tenths)) tenths = *hours;
  if (colon == std::string_view::npos) return tenths;
  const std::int32_t minutes = read_decimal(offset.substr(colon + 1), 0, largest_minutes).value_or(0);
  // 45 minutes give 450 / 60 = 7 tenths, so 42 minutes of them are kept.
  const std::int32_t share_tenths = minutes * 10 / 60;  // cut toward zero to one decimal
  tenths = offset.front() == '-' ? tenths - share_tenths : tenths + share_tenths;
  // read_decimal holds the hours to 999 tenths, but the minutes can carry the sum past that:
  // 99.9:30 gives 999 + 5 = 1004.
  if (tenths < -largest_offset_tenths || tenths > largest_offset_tenths) {
    raise_overflow_condition("the standard offset with its minutes (beyond 99.9 hours)");
  }
  return tenths;
}
}  // namespace

void read_zone_part(TimeZoneRule& rule, std::string_view zone) {
  if (zone.size() < 2 * name_length) return;
  rule.std_name = fit_name(zone.substr(0, name_length));
  rule.dst_name = fit_name(zone.substr(zone.size() - name_length));
  const std::string_view offset = zone.substr(name_length, zone.size() - 2 * name_length);
  // read_offset_tenths looks at the first character, so it must not get an empty text.
  if (!offset.empty()) {
    rule.std_utc_offset = -read_offset_tenths(offset, -rule.std_utc_offset / seconds_per_tenth) * seconds_per_tenth;
  }
}

std::optional<std::int32_t> read_decimal(std::string_view text, int places, std::int32_t largest) {
  text = trim_blanks(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const IntegerText whole = read_integer_text(text, i, largest);
  if (whole.length == 0 || whole.too_large) return std::nullopt;
  i += whole.length;
  std::int64_t value = whole.value;
  for (int p = 0; p < places; ++p) value *= 10;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::int64_t scale = 1;
    for (int p = 0; p < places; ++p) scale *= 10;
    std::size_t fraction_digits = 0;
    while (i < text.size() && is_digit(text[i])) {
      // For 1.57 with one place, value starts at 10; the 5 adds 5 at scale 1 and the 7 adds
      // nothing at scale 0, which leaves 15.
      scale /= 10;  // digits beyond the places are cut
      value += (text[i] - '0') * scale;
      ++i;
      ++fraction_digits;
    }
    if (fraction_digits == 0) return std::nullopt;
  }
  // The bound applies to the scaled value: 100 passes as a whole number up to 999, but with one
  // place it becomes 1000 and is refused.
  if (i != text.size() || value > largest) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace scd
