#include "tzrule/zone/tzif_changes.hpp"

#include <vector>

namespace scd {

namespace {
constexpr std::int64_t first_second = -62'135'596'800;  // 0001-01-01 00:00:00
constexpr std::int64_t end_second = 253'402'300'800;    // 10000-01-01 00:00:00
// UT instants this far beyond those years stay beyond them whatever the
// offset (less than 26 hours) added to them.
constexpr std::int64_t margin = std::int64_t{2} * 86'400;

constexpr std::uint64_t fnv_offset_basis = 14'695'981'039'346'656'037ULL;
constexpr std::uint64_t fnv_prime = 1'099'511'628'211ULL;

// FNV-1a over the value's bytes, most significant first.
std::uint64_t digest_bytes(std::uint64_t digest, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    digest ^= (value >> (8 * i)) & 0xFF;
    digest *= fnv_prime;
  }
  return digest;
}
}  // namespace

ListedChanges listed_changes_of(const TzifFile& file) {
  ListedChanges listed;
  if (file.transition_count() == 0) return listed;
  listed.digest = fnv_offset_basis;
  listed.changes.reserve(file.transition_count());
  const std::vector<std::int64_t> instants = file.transition_times();
  std::int32_t before = file.first_offset();
  for (std::size_t i = 0; i < file.transition_count(); ++i) {
    const std::int32_t after = file.offset_after(i);
    if (after == before) continue;
    const std::int64_t ut = instants[i];
    ++listed.count;
    listed.digest = digest_bytes(listed.digest, static_cast<std::uint64_t>(ut), 8);
    listed.digest = digest_bytes(listed.digest, static_cast<std::uint32_t>(before), 4);
    listed.digest = digest_bytes(listed.digest, static_cast<std::uint32_t>(after), 4);
    if (ut > first_second - margin && ut < end_second + margin) {
      // Within the margin, so neither sum leaves 64 bits.
      const std::int64_t instant = ut + before;
      if (instant >= first_second && instant < end_second) listed.changes.push_back({instant, after - before});
    }
    before = after;
  }
  if (listed.count == 0) listed.digest = 0;
  listed.changes.shrink_to_fit();
  return listed;
}

}  // namespace scd
