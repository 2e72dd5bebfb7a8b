// The daemon cycle: any rule that passes the start-up checks and any clock
// reading (years 1 .. 9999, any time of day, any fraction of a second),
// through a few passes on the simulated clock. Each pass is checked against
// the rule's instants worked out on their own (rule_instants.hpp):
//   - the transition is the first instant the rule names strictly after the
//     reading, fraction included (a zone's listed change, else the rule's own
//     after the last of them) in the years around, and after the last step
//     made (rules the cycle cannot serve are refused at start and skipped
//     here): none is skipped;
//   - a shift follows every pass, happens once, exactly at that instant (the
//     clock reads the instant itself, never before it), and moves the clock
//     by exactly +shift at the start and -shift at the end, or by a listed
//     change's own shift;
//   - the sleep is one wait from the reading to the instant, then the one-day
//     pause follows;
//   - a zone with no change left has nothing to do: the pass returns at
//     once, with no sleep and no shift (the daemon then waits for the zone's
//     file);
//   - the only ends are an overflow (status 12), only where a year past
//     9999 is needed, and a clock failure (status 11, with the system's reason)
//     when the clock fails to be read or set, and nothing is set after a
//     failed read.
//
// Input (little-endian, missing bytes read as 0): the form (1 byte: odd is
// the POSIX form, whose times run -604'799 .. 604'799 s and carry into the
// days around; even the native form, 0 .. 86'399 s); start and end as month,
// week, day (1 byte each) and time (4 bytes); shift (2); the clock as year
// (2), month, day (1 each), second of the day (4), nanoseconds (4); the number
// of passes (1); then a placement byte: 1 or 2 put the clock near this year's
// start or end, at the offset in milliseconds given by the next 2 bytes; then
// a failure byte: 1 makes reading the clock fail, 2 setting it, from the pass
// given by the byte after it; then a zone's listed changes: their number (1
// byte, 0 .. 4), the first one's instant as seconds from the clock (4 bytes,
// within 400 days either side), each one's shift (3 bytes, -183'598 ..
// 183'598, never 0) and the seconds to the next (4 bytes, up to 400 days),
// and whether the yearly rule follows the last of them (1 byte, odd: no).
// The listed changes come first, each with its own shift, the rule's
// instants only after what they hold (the last one's UT instant); the
// expectation works them out the same way on its own.

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "base/program_end.hpp"
#include "daemon/daemon_cycle.hpp"
#include "fuzz_bytes.hpp"
#include "fuzz_check.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "rule_instants.hpp"
#include "transition/serviceable_rule.hpp"
#include "tzrule/native/native_rule.hpp"

namespace {

using scd::fuzz::fail;
using scd::fuzz::FuzzBytes;
using scd::fuzz::RuleSide;

RuleSide take_side(FuzzBytes& in, bool posix) {
  RuleSide side{};
  side.month = static_cast<int>(in.in_range(1, 1, 12));
  side.week = static_cast<int>(in.in_range(1, -9, 9));
  side.day = side.week == 0 ? static_cast<int>(in.in_range(1, 1, 31)) : static_cast<int>(in.in_range(1, -9, 9));
  side.time = posix ? static_cast<int>(in.in_range(4, -604'799, 604'799)) : static_cast<int>(in.in_range(4, 0, 86'399));
  return side;
}

scd::TimeZoneRule rule_of(const RuleSide& start, const RuleSide& end, int shift) {
  scd::TimeZoneRule rule = scd::default_time_zone_rule;
  rule.start.month = static_cast<std::uint16_t>(start.month);
  rule.start.week = static_cast<std::int8_t>(start.week);
  rule.start.day = static_cast<std::int8_t>(start.day);
  rule.start.time = start.time;
  rule.end.month = static_cast<std::uint16_t>(end.month);
  rule.end.week = static_cast<std::int8_t>(end.week);
  rule.end.day = static_cast<std::int8_t>(end.day);
  rule.end.time = end.time;
  rule.shift = static_cast<std::uint16_t>(shift);
  return rule;
}

struct Expected {
  bool overflow = false;
  bool nothing_left = false;  // no listed change ahead, no yearly rule after them
  bool start = false;
  std::int64_t instant = 0;  // seconds, on the local calendar
  std::int64_t wait = 0;
  std::int64_t shift = 0;  // signed
};

// A zone's changes listed ahead of the rule, as the fuzz input gives them.
struct Listed {
  std::vector<scd::ListedChange> changes;
  bool yearly = true;
};

// The instant the last step made bars from the reading `now`: its own,
// unless the clock reads more than its shift before it (set back since).
std::optional<std::int64_t> barring(const std::optional<scd::TransitionAt>& made, scd::WallTime now) {
  if (!made) return std::nullopt;
  const std::int64_t shift = made->shift < 0 ? -std::int64_t{made->shift} : made->shift;
  if (made->instant - now.seconds > (shift == 0 ? 183'598 : shift)) return std::nullopt;
  return made->instant;
}

// What the pass must do from the clock reading `now`, under the bar of the
// last step made, `made` (when there is one).
Expected expect(const RuleSide& start, const RuleSide& end, int shift, const Listed& listed, scd::WallTime now,
                std::optional<std::int64_t> made) {
  Expected e;
  // An instant (a whole second) at or before the reading, or at or before the
  // last step, has passed: at or before the reading's whole second.
  std::int64_t after = made && *made > now.seconds ? *made : now.seconds;
  bool found = false;
  for (const scd::ListedChange& change : listed.changes) {
    if (change.instant > after && (!found || change.instant < e.instant)) {
      found = true;
      e.instant = change.instant;
      e.shift = change.shift;
      e.start = change.shift > 0;
    }
  }
  // Nothing to do, whatever the year the clock reads.
  e.nothing_left = !found && !listed.yearly;
  if (e.nothing_left) return e;
  const int now_year = scd::fuzz::year_of_day(scd::fuzz::floor_days(now.seconds));
  if (now_year < 0 || now_year > 9999) {
    e.overflow = true;
    return e;
  }
  // The rule's instants only after what the listed changes hold, and none
  // without the rule. They hold up to the UT instant of the last one in
  // standard time (with_listed): the start's instants up to it, the end's,
  // in daylight time, up to it plus the shift.
  if (!found && listed.yearly) {
    std::int64_t start_after = after;
    std::int64_t end_after = after;
    if (!listed.changes.empty()) {
      start_after = std::max(after, listed.changes.back().instant);
      end_after = std::max(after, listed.changes.back().instant + shift);
    }
    const int year = scd::fuzz::year_of_day(scd::fuzz::floor_days(std::min(start_after, end_after)));
    for (int y = year - 1 < 1 ? 1 : year - 1; y <= year + 2; ++y) {
      if (y > 9999) break;
      for (const bool is_start : {false, true}) {
        const std::int64_t instant = scd::fuzz::transition_second(y, is_start ? start : end);
        if (instant > (is_start ? start_after : end_after) && (!found || instant < e.instant)) {
          found = true;
          e.start = is_start;
          e.instant = instant;
          e.shift = is_start ? shift : -shift;
        }
      }
    }
  }
  const int instant_year = found ? scd::fuzz::year_of_day(scd::fuzz::floor_days(e.instant)) : 10'000;
  e.wait = e.instant - now.seconds;
  e.overflow = !found || instant_year < 0 || instant_year > 9999;
  return e;
}

// The listed changes of the input, from the clock reading `now` on.
Listed take_listed(FuzzBytes& in, const scd::WallTime& now) {
  constexpr std::int64_t days_400 = 400 * std::int64_t{86'400};
  constexpr std::int64_t largest_shift = 183'598;
  Listed listed;
  const int count = static_cast<int>(in.take(1) % 5);
  std::int64_t instant = now.seconds + in.in_range(4, -days_400, days_400);
  for (int i = 0; i < count; ++i) {
    auto shift = static_cast<std::int32_t>(in.in_range(3, -largest_shift, largest_shift - 1));
    if (shift >= 0) ++shift;  // never 0
    listed.changes.push_back({instant, shift});
    instant += in.in_range(4, 1, days_400);
  }
  // Without changes the rule is a rule text's: the yearly rule is all there is.
  listed.yearly = in.take(1) % 2 == 0 || count == 0;
  return listed;
}

scd::TransitionSchedule with_listed(scd::TransitionSchedule schedule, const Listed& listed) {
  schedule.listed.changes = listed.changes;
  schedule.listed.count = static_cast<std::uint32_t>(listed.changes.size());
  schedule.listed.digest = 1;
  if (!listed.yearly) schedule.yearly.reset();
  // Held up to the last change's UT instant, as though standard time came before it.
  if (!listed.changes.empty()) {
    schedule.listed.held_until = listed.changes.back().instant - schedule.standard.utc_offset;
  }
  return schedule;
}

std::int64_t nanoseconds_between(scd::WallTime from, scd::WallTime to) {
  return (to.seconds - from.seconds) * 1'000'000'000 + (to.nanoseconds - from.nanoseconds);
}

enum class ClockFailure { none, read, set };

// Whether the cycle goes on after the pass: not once it has nothing to do.
bool check_pass(const scd::TransitionSchedule& schedule, const RuleSide& start, const RuleSide& end,
                const Listed& listed, scd::SimulatedPlatform& platform, scd::StepMemory& memory, ClockFailure failure) {
  const scd::WallTime now = platform.clock();
  const Expected e = expect(start, end, schedule.shift(), listed, now, barring(memory.last_step(), now));
  platform.clear_records();
  scd::PassOutcome outcome{};
  try {
    outcome = scd::run_daemon_pass(schedule, platform, memory);
  } catch (const scd::ProgramEnd& ended) {
    // A failed read ends the pass at once; a failed set, once a shift is due.
    const bool failed_clock =
        failure == ClockFailure::read || (failure == ClockFailure::set && !e.overflow && e.wait >= 0);
    if (failed_clock) {
      const char* reason = std::strerror(failure == ClockFailure::read ? EIO : EPERM);
      if (ended.status() != scd::ExitStatus::clock_failure || std::strstr(ended.message(), reason) == nullptr) {
        fail("a failed clock ended with status %d: %s", ended.exit_status(), ended.message());
      }
      if (failure == ClockFailure::read && !platform.settings().empty()) fail("the clock was set after a failed read");
      throw;
    }
    if (ended.status() != scd::ExitStatus::overflow || !e.overflow) {
      fail("pass from %" PRId64 ".%09d s ended with status %d: %s", now.seconds, now.nanoseconds, ended.exit_status(),
           ended.message());
    }
    if (!platform.settings().empty()) fail("the clock was set before an overflow (status 12)");
    throw;
  }
  if (e.overflow) fail("pass from %" PRId64 " s should have needed a year past 9999", now.seconds);
  if (outcome.nothing_ahead != e.nothing_left) {
    fail("pass from %" PRId64 " s: nothing ahead %d, expected %d", now.seconds, outcome.nothing_ahead, e.nothing_left);
  }
  if (e.nothing_left) {
    if (failure == ClockFailure::read) fail("the pass went on through a failed read");
    if (!platform.settings().empty() || !platform.delays().empty()) fail("a sleep or a shift with nothing to do");
    return false;
  }
  if (failure == ClockFailure::read || (failure == ClockFailure::set && e.wait >= 0)) {
    fail("the pass went on through a failed clock");
  }

  const bool is_start = outcome.next.transition == scd::Transition::start;
  if (is_start != e.start || outcome.next.instant != e.instant) {
    fail("pass from %" PRId64 ".%09d s: %s at %" PRId64 " s, expected %s at %" PRId64 " s", now.seconds,
         now.nanoseconds, is_start ? "start" : "end", outcome.next.instant, e.start ? "start" : "end", e.instant);
  }

  const auto& settings = platform.settings();
  const auto& delays = platform.delays();
  if (delays.empty() || delays.back() != scd::post_shift_pause) fail("the pass does not end with the one-day pause");
  if (e.wait < 1) fail("a wait of %" PRId64 " s: an instant at or before the reading was chosen", e.wait);
  if (!outcome.shifted() || settings.size() != 1)
    fail("%zu shifts after a wait of %" PRId64 " s", settings.size(), e.wait);

  const std::int64_t wanted_sleep_ms = nanoseconds_between(now, {e.instant, 0}) / 1'000'000;
  if (delays.size() != 2 || delays[0] != wanted_sleep_ms) {
    fail("%zu waits before the pause, the first of %" PRId64 " ms, for one wait of %" PRId64 " ms", delays.size() - 1,
         delays.empty() ? 0 : delays[0], wanted_sleep_ms);
  }

  const scd::WallTime before = settings[0].before;
  const scd::WallTime after = settings[0].after;
  if (before.seconds != e.instant || before.nanoseconds != 0) {
    fail("the clock moved at %" PRId64 ".%09d s, not at the instant %" PRId64 " s", before.seconds, before.nanoseconds,
         e.instant);
  }
  const std::int64_t step = nanoseconds_between(before, after);
  const std::int64_t wanted = e.shift * 1'000'000'000;
  if (step != wanted || after.nanoseconds != before.nanoseconds) {
    fail("the clock moved by %" PRId64 " ns, not by %" PRId64 " ns", step, wanted);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  const bool posix = in.take(1) % 2 == 1;
  const RuleSide start = take_side(in, posix);
  const RuleSide end = take_side(in, posix);
  const int shift = static_cast<int>(in.in_range(2, 0, 32'767));
  scd::TimeZoneRule rule = rule_of(start, end, shift);
  if (!posix) {
    if (const scd::RuleFailure failure = scd::check_native_ranges(rule)) {
      fail("the start-up checks refused a rule in range: %s", failure.reason.data());
    }
  }

  const int year = static_cast<int>(in.in_range(2, 1, 9999));
  const int month = static_cast<int>(in.in_range(1, 1, 12));
  const int day = static_cast<int>(in.in_range(1, 1, scd::fuzz::days_in_month(year, month)));
  const std::int64_t second_of_day = in.in_range(4, 0, 86'399);
  const auto nanoseconds = static_cast<std::int32_t>(in.in_range(4, 0, 999'999'999));
  const int passes = static_cast<int>(in.in_range(1, 1, 4));
  const int placement = static_cast<int>(in.take(1) % 3);
  const std::int64_t offset_ms = in.in_range(2, -3000, 3000);
  const auto failure = static_cast<ClockFailure>(in.take(1) % 3);
  const int failing_pass = static_cast<int>(in.take(1) % 4);

  const RuleSide zero_day{month, 0, day, 0};
  scd::WallTime now{scd::fuzz::transition_second(year, zero_day) + second_of_day, nanoseconds};
  if (placement != 0) {
    const std::int64_t instant = scd::fuzz::transition_second(year, placement == 1 ? start : end);
    const std::int64_t at_ms = instant * 1000 + offset_ms;
    const std::int64_t ms = ((at_ms % 1000) + 1000) % 1000;
    now = {(at_ms - ms) / 1000, static_cast<std::int32_t>(ms * 1'000'000 + nanoseconds % 1'000'000)};
    const int placed_year = scd::fuzz::year_of_day(scd::fuzz::floor_days(now.seconds));
    if (placed_year < 1 || placed_year > 9999) return 0;
  }

  const Listed listed = take_listed(in, now);
  scd::TransitionSchedule schedule = scd::schedule_of(rule);
  if (!listed.changes.empty()) {
    schedule = with_listed(schedule, listed);
    for (const scd::ListedChange& change : listed.changes) {
      const int change_year = scd::fuzz::year_of_day(scd::fuzz::floor_days(change.instant));
      if (change_year < 1 || change_year > 9999) return 0;  // a zone's changes lie in the years 1 .. 9999
    }
  }
  // A rule whose transitions come too close, or change order, is refused at
  // start: the cycle never sees it.
  try {
    scd::check_serviceable(schedule, now);
  } catch (const scd::ProgramEnd&) {
    return 0;
  }

  scd::SimulatedPlatform platform(now);
  scd::StepMemory memory;
  try {
    for (int pass = 0; pass < passes; ++pass) {
      const ClockFailure failing = pass >= failing_pass ? failure : ClockFailure::none;
      if (failing == ClockFailure::read) platform.fail_reads_with(EIO);
      if (failing == ClockFailure::set) platform.fail_sets_with(EPERM);
      if (!check_pass(schedule, start, end, listed, platform, memory, failing)) break;
    }
  } catch (const scd::ProgramEnd&) {
    // A ProgramEnd where check_pass expected it: the daemon ends.
  }
  return 0;
}
