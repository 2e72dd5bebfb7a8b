#include "tzrule/zone/zone_timeline.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "calendar/civil_time.hpp"
#include "calendar/transition_date.hpp"

namespace scd {

namespace {
constexpr std::int64_t first_second = -62'135'596'800;  // 0001-01-01 00:00:00
constexpr std::int64_t end_second = 253'402'300'800;    // 10000-01-01 00:00:00
// UT instants this far beyond those years stay beyond them whatever the
// offset (less than 26 hours) added to them.
constexpr std::int64_t margin = std::int64_t{2} * 86'400;
constexpr std::int64_t long_ago = std::numeric_limits<std::int64_t>::min();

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

// A transition of the file that moves the UT offset.
struct OffsetChange {
  std::int64_t ut;
  std::int32_t before;
  std::int32_t after;
};

std::vector<OffsetChange> offset_changes(const TzifFile& file, const std::vector<std::int64_t>& instants) {
  std::vector<OffsetChange> changes;
  if (file.transition_count() == 0) return changes;
  std::int32_t before = file.first_offset();
  for (std::size_t i = 0; i < file.transition_count(); ++i) {
    const std::int32_t after = file.offset_after(i);
    if (after != before) changes.push_back({instants[i], before, after});
    before = after;
  }
  return changes;
}

// A transition of the footer's rule: its UT instant and the offset from it on.
struct FutureEvent {
  std::int64_t ut;
  std::int32_t offset_after;
};

// The yearly rule's transitions of `year` in UT: the start at a local time
// of standard time, the end at one of daylight time.
void yearly_events(const ZoneFuture& future, std::int64_t year, FutureEvent (&events)[2]) {
  const std::int32_t standard = future.offset;
  const std::int32_t daylight = future.daylight_offset;
  events[0] = {transition_instant(year, future.dates.start) - standard, daylight};
  events[1] = {transition_instant(year, future.dates.end) - daylight, standard};
}

// The footer's last transition at or before UT instant `ut` (`strictly`:
// before it). One offset for good is a transition long ago; nothing when
// the footer tells nothing, or for an instant outside the years 1 .. 9999.
// A transition's time or day can carry it into the year around, so the
// years from two before to one after are looked at.
std::optional<FutureEvent> future_event_up_to(const ZoneFuture& future, std::int64_t ut, bool strictly) {
  if (future.kind == ZoneFuture::Kind::one_offset) return FutureEvent{long_ago, future.offset};
  if (future.kind == ZoneFuture::Kind::unknown) return std::nullopt;
  if (ut < first_second + margin || ut >= end_second - margin) return std::nullopt;
  const std::int64_t year = civil_from_days(split_days(ut).days).year;
  std::optional<FutureEvent> latest;
  for (std::int64_t y = std::max<std::int64_t>(year - 2, first_clock_year);
       y <= std::min<std::int64_t>(year + 1, last_clock_year); ++y) {
    FutureEvent events[2];
    yearly_events(future, y, events);
    for (const FutureEvent& event : events) {
      const bool counts = strictly ? event.ut < ut : event.ut <= ut;
      if (counts && (!latest || event.ut > latest->ut)) latest = event;
    }
  }
  return latest;
}

// The earliest instant from which on the footer gives the file's offsets,
// going back from the file's last transition, where the footer takes over.
// At each step, `x` is an instant from which on they agree, and `i` the
// first change at or after it; the offset just before `x` is the one before
// that change (the file's first offset before them all). While the footer's
// offset just before `x` is the file's there, `x` moves back to the
// footer's transition before it, or to the file's change before it,
// whichever is later. Nothing when they agree throughout (one offset for
// good that the file always kept).
std::optional<std::int64_t> held_until(const std::vector<OffsetChange>& changes, std::int32_t first_offset,
                                       std::int64_t last_ut, const ZoneFuture& future) {
  std::int64_t x = last_ut;
  auto i = static_cast<std::size_t>(std::lower_bound(changes.begin(), changes.end(), x,
                                                     [](const OffsetChange& c, std::int64_t t) { return c.ut < t; }) -
                                    changes.begin());
  for (;;) {
    const std::int32_t below = i < changes.size() ? changes[i].before
                               : changes.empty()  ? first_offset
                                                  : changes.back().after;
    const std::int64_t lower = i > 0 ? changes[i - 1].ut : long_ago;
    const std::optional<FutureEvent> event = future_event_up_to(future, x, true);
    if (!event || event->offset_after != below) return x;
    if (event->ut > lower) {
      x = event->ut;
    } else if (i == 0) {
      return std::nullopt;
    } else {
      x = changes[--i].ut;
    }
  }
}
}  // namespace

ZoneFuture yearly_future(const TransitionSchedule& schedule) {
  return {ZoneFuture::Kind::yearly, *schedule.yearly, schedule.standard.utc_offset, schedule.daylight.utc_offset};
}

std::optional<std::int32_t> future_offset_at(const ZoneFuture& future, std::int64_t ut) {
  const std::optional<FutureEvent> event = future_event_up_to(future, ut, false);
  if (!event) return std::nullopt;
  return event->offset_after;
}

RuleFailure zone_timeline(const TzifFile& file, const ZoneFuture& future, ListedChanges& listed) {
  listed = {};
  listed.future_told = future.kind != ZoneFuture::Kind::unknown;
  // A file without transitions tells only its footer, which holds throughout.
  if (file.transition_count() == 0) return {};
  const std::vector<std::int64_t> instants = file.transition_times();
  const std::vector<OffsetChange> changes = offset_changes(file, instants);
  const std::int64_t last_ut = instants.back();
  // A file that lists no change has no offset of its own for the footer to agree with.
  const std::optional<std::int32_t> future_offset = future_offset_at(future, last_ut);
  if (!changes.empty() && future_offset && *future_offset != file.offset_after(file.transition_count() - 1))
    return {"the offset its file lists last is not the one its rule gives at that time"};

  const std::optional<std::int64_t> held = future.kind == ZoneFuture::Kind::unknown
                                               ? std::optional<std::int64_t>(last_ut)
                                               : held_until(changes, file.first_offset(), last_ut, future);
  if (!held) return {};
  listed.digest = fnv_offset_basis;
  listed.offset_before_held = file.first_offset();
  for (const OffsetChange& change : changes) {
    if (change.ut > *held) break;
    ++listed.count;
    listed.digest = digest_bytes(listed.digest, static_cast<std::uint64_t>(change.ut), 8);
    listed.digest = digest_bytes(listed.digest, static_cast<std::uint32_t>(change.before), 4);
    listed.digest = digest_bytes(listed.digest, static_cast<std::uint32_t>(change.after), 4);
    listed.offset_before_held = change.ut == *held ? change.before : change.after;
    if (change.ut > first_second - margin && change.ut < end_second + margin) {
      // Within the margin, so neither sum leaves 64 bits.
      const std::int64_t instant = change.ut + change.before;
      if (instant >= first_second && instant < end_second)
        listed.changes.push_back({instant, change.after - change.before});
    }
  }
  listed.digest = digest_bytes(listed.digest, static_cast<std::uint64_t>(*held), 8);
  // Beyond the years of the clock it holds as at their ends, which keeps the
  // local clock's instant of it in range.
  listed.held_until = std::clamp(*held, first_second + margin, end_second - margin);
  return {};
}

ZoneTypes zone_types(const TzifFile& file) {
  ZoneTypes types;
  if (file.type_count() == 0) return types;
  std::optional<TzifType> standard;
  for (std::size_t i = file.transition_count(); i-- > 0 && (!standard || !types.daylight);) {
    const TzifType type = file.type(file.type_indices[i]);
    if (!type.daylight && !standard) standard = type;
    if (type.daylight && !types.daylight) types.daylight = type;
  }
  const std::size_t last = file.transition_count() == 0 ? 0 : file.type_indices[file.transition_count() - 1];
  types.standard = standard ? *standard : file.type(last);
  if (types.daylight && types.daylight->utc_offset == types.standard.utc_offset) types.daylight.reset();
  if (types.daylight && types.daylight->utc_offset < types.standard.utc_offset)
    std::swap(types.standard, *types.daylight);
  return types;
}

}  // namespace scd
