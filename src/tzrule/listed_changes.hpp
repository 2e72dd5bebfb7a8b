#pragma once
// The changes of UT offset that a zone's TZif file lists, as a clock that
// keeps local time meets them. For example, Africa/Casablanca of tzdata
// 2025b keeps +01 but +00 during Ramadan; its file lists, for 2027:
//
//   UT 2027-02-07 02:00:00, +01 to +00   {2027-02-07 03:00:00, -3600}  the clock moves back to 02:00:00
//   UT 2027-03-14 02:00:00, +00 to +01   {2027-03-14 02:00:00, +3600}  the clock moves forward to 03:00:00
//
// A change's instant is the local time just before it (its UT instant plus
// the offset before it), and its shift is the offset after it minus the
// offset before: forward (a start) when the offset grows, back (an end)
// when it shrinks. After the last change the zone's yearly rule follows,
// when its file has one with daylight-saving time.

#include <cstdint>
#include <vector>

namespace scd {

struct ListedChange {
  std::int64_t instant;  // seconds of the local clock (as WallTime::seconds), years 1 .. 9999
  std::int32_t shift;    // seconds, never 0: -183'598 .. 183'598 (offsets lie within -25 and +26 hours)

  bool operator==(const ListedChange&) const = default;
};

struct ListedChanges {
  std::vector<ListedChange> changes;  // in the file's order (ascending UT instants); empty for a rule text
  std::uint32_t count = 0;            // every offset change the file lists, also those outside years 1 .. 9999
  std::uint64_t digest = 0;           // of every such change, its UT instant and offsets (64-bit FNV-1a)
  bool yearly_rule_follows = true;    // false: no yearly rule after the last change, whose offset then holds for good

  bool operator==(const ListedChanges&) const = default;
};

}  // namespace scd
