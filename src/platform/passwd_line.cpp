/*
 * Splits off the first four colon-ended fields of a passwd line and parses the third and fourth as
 * ids, giving a result only when the name matches exactly and both ids are valid.
 */
#include "platform/passwd_line.hpp"

#include <cstdint>

namespace scd {

namespace {
// id = digit { digit }   at most 4'294'967'294
std::optional<std::uint32_t> id_of(std::string_view text) {
  constexpr std::uint64_t largest = 4'294'967'294;
  // Ten digits reach at most 9'999'999'999, so the 64-bit sum cannot overflow before the range
  // check.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  if (value > largest) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}
}  // namespace

// line = name ":" password ":" uid ":" gid ":" ...
std::optional<UserIds> ids_in_passwd_line(std::string_view line, std::string_view name) {
  std::string_view fields[4];
  for (std::string_view& field : fields) {
    const std::size_t colon = line.find(':');
    // The gid needs a colon after it too: "a:x:1:2" gives nothing.
    if (colon == std::string_view::npos) return std::nullopt;
    field = line.substr(0, colon);
    line.remove_prefix(colon + 1);
  }
  if (fields[0] != name) return std::nullopt;
  const std::optional<std::uint32_t> uid = id_of(fields[2]);
  const std::optional<std::uint32_t> gid = id_of(fields[3]);
  if (!uid || !gid) return std::nullopt;
  return UserIds{*uid, *gid};
}

}  // namespace scd
