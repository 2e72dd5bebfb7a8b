#pragma once
// The changes of UT offset that a zone's TZif file lists, as a clock that
// keeps local time meets them, and the instant up to which they hold. For
// example, Africa/Casablanca of tzdata 2025b keeps +01 but +00 during
// Ramadan; its file lists, for 2027:
//
//   UT 2027-02-07 02:00:00, +01 to +00   {2027-02-07 03:00:00, -3600}  the clock moves back to 02:00:00
//   UT 2027-03-14 02:00:00, +00 to +01   {2027-03-14 02:00:00, +3600}  the clock moves forward to 03:00:00
//
// A change's instant is the local time just before it (its UT instant plus
// the offset before it), and its shift is the offset after it minus the
// offset before: forward (a start) when the offset grows, back (an end)
// when it shrinks. A transition of the file that keeps the UT offset (only
// the daylight flag or the name changes) moves no clock and is no change.
//
// The listed changes hold up to and including held_until; the zone's yearly
// rule, when its file has one with daylight-saving time, gives the
// transitions strictly after it (RFC 8536: after the file's last
// transition). held_until is the earliest instant from which on the rule
// gives the file's own offsets, so that a zone's fat file (which lists the
// rule's changes up to 2037) and its slim one (which stops where the rule
// takes over) give the same changes and the same held_until. Europe/Berlin
// of tzdata 2025b: its changes up to the end of summer time on 1995-09-24,
// held until 1995-10-29 01:00:00 UT (where the rule's own end of 1995 would
// fall), then CET-1CEST,M3.5.0,M10.5.0/3 from 1996-03-31.

#include <cstdint>
#include <optional>
#include <vector>

namespace scd {

struct ListedChange {
  std::int64_t instant;  // seconds of the local clock (as WallTime::seconds), years 1 .. 9999
  std::int32_t shift;    // seconds, never 0: -183'598 .. 183'598 (offsets lie within -25 and +26 hours)

  bool operator==(const ListedChange&) const = default;
};

struct ListedChanges {
  std::vector<ListedChange> changes;  // in the file's order (ascending UT instants); empty for a rule text
  std::uint32_t count = 0;            // every offset change held, also those outside years 1 .. 9999
  // Of every such change, its UT instant and offsets, and of held_until
  // (64-bit FNV-1a); 0 exactly when nothing is held.
  std::uint64_t digest = 0;
  bool future_told = true;  // false: the file tells nothing after held_until (an empty footer, version 1)
  // The UT instant up to which the changes hold (when the file keeps one
  // offset up to a last transition that only renames it, no change at all);
  // absent for a rule text, a file without transitions, and one whose every
  // offset the footer gives: the yearly rule holds throughout.
  std::optional<std::int64_t> held_until;
  std::int32_t offset_before_held = 0;  // the UT offset just before held_until, seconds east

  bool operator==(const ListedChanges&) const = default;
};

// held_until on the local clock, as a change's instant: its UT instant plus
// the offset just before it.
inline std::int64_t held_until_on_clock(const ListedChanges& listed) {
  return *listed.held_until + listed.offset_before_held;
}

}  // namespace scd
