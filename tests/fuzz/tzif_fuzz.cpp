// The TZif reader: any bytes as a zone's file. The outcome is a failure, or a
// footer that lies inside the file, right before its last byte (a newline),
// holding no newline and no NUL (none for a file of version 1). A footer that is read as a POSIX TZ string
// and serves gives a rule that passes the start-up checks. The offset changes
// read from a file that is one: no more than it lists, each one moving the
// clock (never by 0, by less than 51 hours either way), at an instant in the
// years 1 .. 9999, a digest exactly when there is a change, whatever the
// footer's rule holds them to; the data block's views lie inside the file.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/program_end.hpp"
#include "fuzz_check.hpp"
#include "rule_ranges.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/zone/tzif_reader.hpp"
#include "tzrule/zone/zone_reader.hpp"
#include "tzrule/zone/zone_timeline.hpp"

namespace {
// What every timeline keeps: no more changes than it counts nor than the
// file lists, each moving the clock within the years of the clock, a digest
// exactly with held_until, which every change counted has, within those years.
void check_timeline(const scd::TzifFile& file, const scd::ListedChanges& listed) {
  using scd::fuzz::fail;
  constexpr std::int64_t first_second = -62'135'596'800;
  constexpr std::int64_t end_second = 253'402'300'800;
  if (listed.changes.size() > listed.count || listed.count > file.transition_count()) {
    fail("%zu changes kept, %u counted, of %zu transitions", listed.changes.size(), listed.count,
         file.transition_count());
  }
  if ((listed.digest == 0) == listed.held_until.has_value()) fail("a digest without held_until, or none with it");
  if (listed.count != 0 && !listed.held_until) fail("%u changes not held", listed.count);
  if (listed.held_until && (*listed.held_until < first_second || *listed.held_until >= end_second))
    fail("held until outside the years 1 .. 9999");
  for (const scd::ListedChange& change : listed.changes) {
    if (change.shift == 0 || change.shift < -183'598 || change.shift > 183'598) fail("a change by %d s", change.shift);
    if (change.instant < first_second || change.instant >= end_second) fail("a change outside the years 1 .. 9999");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using scd::fuzz::fail;
  const scd::TzifFile footer = scd::read_tzif_file(std::span<const unsigned char>(data, size));
  if (footer.failure) {
    if (!footer.tz.empty()) fail("a failed read gave a footer");
    return 0;
  }
  const auto* file = reinterpret_cast<const char*>(data);
  const auto* tz = footer.tz.data();
  if (footer.version_1) {
    if (!footer.tz.empty() || size < 5 || data[4] >= '2')
      fail("a file of version 1 with a footer, or of another version");
  } else if (size < 2 || tz < file + 1 || tz + footer.tz.size() != file + size - 1 || tz[-1] != '\n' ||
             file[size - 1] != '\n') {
    fail("the footer is not the text between the file's last two newlines");
  }
  if (footer.tz.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
    fail("the footer holds a newline or a NUL");
  }

  const auto inside = [&](std::span<const unsigned char> view) {
    return view.empty() || (view.data() >= data && view.data() + view.size() <= data + size);
  };
  if (!inside(footer.times) || !inside(footer.type_indices) || !inside(footer.types) || !inside(footer.leaps) ||
      !inside(footer.designations)) {
    fail("a view of the data block lies outside the file");
  }
  // Nothing told after the file, so every change is held.
  scd::ListedChanges listed;
  if (scd::zone_timeline(footer, {}, listed)) fail("a file with nothing told after it refused");
  check_timeline(footer, listed);

  scd::RuleReading read;
  if (scd::rule_from_posix_tz(footer.tz, read)) return 0;
  if (!scd::fuzz::rule_in_ranges(scd::record_of(read.schedule), false))
    fail("a rule read from a footer holds a value out of range");
  scd::ListedChanges held_by_rule;
  if (scd::zone_timeline(footer, scd::yearly_future(read.schedule), held_by_rule)) return 0;
  check_timeline(footer, held_by_rule);
  if (held_by_rule.count > listed.count) fail("a rule held more changes than the file lists");
  return 0;
}
