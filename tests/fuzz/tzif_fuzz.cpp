// The TZif reader: any bytes as a zone's file. The outcome is a failure, or a
// footer that lies inside the file, right before its last byte (a newline),
// holding no newline and no NUL. A footer that is read as a POSIX TZ string
// and serves gives a rule that passes the start-up checks. The offset changes
// read from a file that is one: no more than it lists, each one moving the
// clock (never by 0, by less than 51 hours either way), at an instant in the
// years 1 .. 9999, a digest exactly when there is a change; the data block's
// views lie inside the file.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/program_end.hpp"
#include "fuzz_check.hpp"
#include "rule_ranges.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/zone/tzif_reader.hpp"
#include "tzrule/zone/zone_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using scd::fuzz::fail;
  const scd::TzifFile footer = scd::read_tzif_file(std::span<const unsigned char>(data, size));
  if (footer.failure) {
    if (!footer.tz.empty()) fail("a failed read gave a footer");
    return 0;
  }
  const auto* file = reinterpret_cast<const char*>(data);
  const auto* tz = footer.tz.data();
  if (size < 2 || tz < file + 1 || tz + footer.tz.size() != file + size - 1 || tz[-1] != '\n' ||
      file[size - 1] != '\n') {
    fail("the footer is not the text between the file's last two newlines");
  }
  if (footer.tz.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
    fail("the footer holds a newline or a NUL");
  }

  const auto inside = [&](std::span<const unsigned char> view) {
    return view.empty() || (view.data() >= data && view.data() + view.size() <= data + size);
  };
  if (!inside(footer.times) || !inside(footer.type_indices) || !inside(footer.types) || !inside(footer.leaps)) {
    fail("a view of the data block lies outside the file");
  }
  const scd::ListedChanges listed = scd::listed_changes_of(footer);
  if (listed.changes.size() > listed.count || listed.count > footer.transition_count()) {
    fail("%zu changes kept, %u counted, of %zu transitions", listed.changes.size(), listed.count,
         footer.transition_count());
  }
  if ((listed.count == 0) != (listed.digest == 0)) fail("a digest of %u changes", listed.count);
  for (const scd::ListedChange& change : listed.changes) {
    if (change.shift == 0 || change.shift < -183'598 || change.shift > 183'598) fail("a change by %d s", change.shift);
    if (change.instant < -62'135'596'800 || change.instant >= 253'402'300'800)
      fail("a change outside the years 1 .. 9999");
  }

  scd::RuleReading read;
  if (scd::rule_from_posix_tz(footer.tz, read)) return 0;
  if (!scd::fuzz::rule_in_ranges(read.rule, false)) fail("a rule read from a footer holds a value out of range");
  return 0;
}
