#include "vm_life_plan.hpp"

#include <optional>

#include "simulation_random.hpp"

namespace scd::simulate {

namespace {
constexpr std::int64_t day = 86'400;
// A checkpoint this long after an instant: the step is made by then, also
// under software emulation on a loaded machine.
constexpr std::int64_t settle_ms = 3000;
// The next transition is looked for this many years ahead.
constexpr std::int64_t years_ahead = 8;

struct Drawing {
  Random& random;
  const SimulatedZones& zones;
  PlannedLife& life;
  JudgeClock judge;
  bool running = false;

  void add(std::string command) { life.steps.push_back({std::move(command), 0, {}}); }
  void add_truth(std::int64_t utc) {
    life.steps.push_back({"truth " + std::to_string(utc + judge.offset_at(utc)), utc, {}});
  }
  void count(VmFault fault) { ++life.faults[static_cast<std::size_t>(fault)]; }

  std::optional<TrueTransition> next_transition(std::int64_t from) const {
    const std::vector<TrueTransition> ahead = judge.transitions(from, from + years_ahead * 366 * day);
    if (ahead.empty()) return std::nullopt;
    return ahead.front();
  }

  std::size_t* turn;  // with every kind in turn: the next kind's place

  VmFault draw_fault() {
    if (turn != nullptr) {
      // Each kind in turn, then drawn: a few lives meet every one.
      const auto kind = static_cast<VmFault>((*turn)++ % vm_fault_kinds);
      if (kind != VmFault::zone_replaced || life.rule.zone) return kind;
    }
    // Weights: the clock set by another hand twice the others.
    static constexpr std::array<VmFault, 13> kinds{
        VmFault::none,      VmFault::crash_across, VmFault::crash_at_instant, VmFault::restart_before,
        VmFault::clock_set, VmFault::clock_set,    VmFault::second_daemon,    VmFault::disk_full,
        VmFault::read_only, VmFault::rtc_denied,   VmFault::zone_replaced,    VmFault::zone_replaced,
        VmFault::reboot};
    VmFault fault = kinds[random.below(kinds.size())];
    if (fault == VmFault::zone_replaced && !life.rule.zone) fault = VmFault::none;
    return fault;
  }

  void stop_running() {
    if (!running) return;
    if (random.chance(0.5)) {
      add("kill9");
      count(VmFault::crash_in_pause);
    } else {
      add("term");
    }
    running = false;
  }

  // Another zone of the tests' own renamed over the followed one's file,
  // the daemon waiting; the judge follows it from then on. The UTC second
  // from which its transitions count.
  std::optional<std::int64_t> replace_zone(std::int64_t before) {
    const std::int64_t at = before - 600;
    add_truth(at);
    add("start");
    running = true;
    add("wait 1000");
    // Another zone with a transition ahead, in a few draws.
    for (int draw = 0; draw < 4; ++draw) {
      const std::string& other = zones.serving[random.below(zones.serving.size())];
      if (other == life.rule.zone.value_or("")) continue;
      const JudgeClock replacing = JudgeClock::of_tz(":" + zones.directory + "/" + other);
      if (replacing.transitions(at + 60, at + 60 + years_ahead * 366 * day).empty()) continue;
      life.steps.push_back({"zone " + other, 0, other});
      judge = replacing;
      life.rule.zone = other;
      count(VmFault::zone_replaced);
      return at + 60;
    }
    return std::nullopt;
  }

  // One transition lived, with the fault drawn for it; false when the
  // rule has none left.
  bool live_transition(std::int64_t& cursor) {
    std::optional<TrueTransition> next = next_transition(cursor);
    if (!next) return false;
    VmFault fault = draw_fault();
    stop_running();
    if (fault == VmFault::zone_replaced) {
      const std::optional<std::int64_t> from = replace_zone(next->utc);
      if (!from) {
        fault = VmFault::none;
      } else {
        next = next_transition(*from);
        if (!next) return false;
      }
    }
    if (fault == VmFault::rtc_denied) add("rtc_off");
    const std::int64_t lead = 3 + random.below_i64(3);
    const std::int64_t lead_ms = lead * 1000;
    add_truth(next->utc - lead);
    if (!running) add("start");
    running = true;
    std::int64_t extra_ms = 0;
    switch (fault) {
      case VmFault::crash_across:
        add("wait " + std::to_string(lead_ms - 1500));
        add("kill9");
        add("wait " + std::to_string(lead_ms + 1000));
        add("start");
        break;
      case VmFault::crash_at_instant:
        add("wait " + std::to_string(lead_ms - 100 + random.below_i64(500)));
        add("kill9");
        add("start");
        break;
      case VmFault::restart_before:
        add("wait " + std::to_string(lead_ms / 2));
        add("kill9");
        add("start");
        break;
      case VmFault::clock_set: {
        // Back by up to 8 s, or forward by up to 3 s past the instant.
        const std::int64_t by_ms =
            random.chance(0.5) ? -(1000 + random.below_i64(7000)) : 1000 + random.below_i64(lead_ms + 2000);
        add("wait 500");
        add("hand " + std::to_string(by_ms * 1'000'000 + random.below_i64(1'000'000)));
        if (by_ms < 0) extra_ms = -by_ms;
        break;
      }
      case VmFault::second_daemon: add("second"); break;
      case VmFault::disk_full: add("full"); break;
      case VmFault::read_only: add("ro"); break;
      default: break;
    }
    if (fault != VmFault::none && fault != VmFault::zone_replaced) count(fault);
    if (fault != VmFault::clock_set && fault != VmFault::crash_across)
      add("check_by " + std::to_string(lead_ms - 1000));
    add("wait " + std::to_string(lead_ms + settle_ms + extra_ms));
    add("check");
    add("wait " + std::to_string(lead_ms + settle_ms + extra_ms + 1500));
    add("check");
    if (fault == VmFault::reboot) {
      // After the step, in its pause: the machine boots again and its
      // clock comes from the RTC the step wrote. The driver knows the boot
      // after it by its clock: about the local time the reboot is made at.
      const std::int64_t at = next->utc + (lead_ms + settle_ms + 1500) / 1000;
      add("reboot " + std::to_string(at + judge.offset_at(at)));
      add("start");
      add("check");
      add("after 1500");
      add("check");
    }
    if (fault == VmFault::disk_full) add("free");
    if (fault == VmFault::read_only) add("rw");
    if (fault == VmFault::rtc_denied) add("rtc_on");
    cursor = next->utc + 60;
    return true;
  }
};

DrawnRule draw_rule(Random& random, const SimulatedZones& zones) {
  const double form = random.unit();
  if (form < 0.5) return draw_zone(random, zones);
  if (form < 0.75) return draw_posix(random, nullptr);
  for (;;) {
    DrawnRule rule = draw_native(random);
    if (native_rule_serves(*rule.native)) return rule;
  }
}
}  // namespace

const char* vm_fault_name(VmFault fault) {
  switch (fault) {
    case VmFault::none: return "none";
    case VmFault::crash_in_pause: return "kill -9 in the pause after a step";
    case VmFault::crash_across: return "kill -9 before an instant, started after it";
    case VmFault::crash_at_instant: return "kill -9 at an instant";
    case VmFault::restart_before: return "kill -9 and a start before an instant";
    case VmFault::clock_set: return "the clock set by another hand";
    case VmFault::second_daemon: return "a second daemon";
    case VmFault::disk_full: return "the state file system full";
    case VmFault::read_only: return "the state file system read-only";
    case VmFault::rtc_denied: return "the RTC denied to the daemon";
    case VmFault::zone_replaced: return "the zone's file replaced by a rename";
    case VmFault::reboot: return "a reboot, the clock from the RTC";
    case VmFault::count: break;
  }
  return "?";
}

VmPlan draw_vm_plan(std::uint64_t seed, int lives, int transitions, bool every_kind, const SimulatedZones& zones) {
  VmPlan plan;
  std::size_t turn = 1;
  plan.seed = seed;
  Random random(seed);
  for (int number = 1; number <= lives; ++number) {
    PlannedLife life;
    life.number = number;
    life.rule = draw_rule(random, zones);
    life.catch_up = random.chance(0.3);
    Drawing drawing{random, zones, life, life.rule.judge, false, every_kind ? &turn : nullptr};
    // A life from a day of 2000 .. 2035.
    std::int64_t cursor = days_from_civil(2000 + random.below_i64(36), 1 + static_cast<int>(random.below(12)), 1) * day;
    for (int lived = 0; lived < transitions && drawing.live_transition(cursor); ++lived) {
    }
    drawing.stop_running();
    plan.lives.push_back(std::move(life));
  }
  return plan;
}

std::string plan_text(const VmPlan& plan) {
  std::string text;
  for (const PlannedLife& life : plan.lives) {
    // The zone the daemon starts on (the rule's text names it), not the
    // one a replacement left.
    const std::string& rule = life.rule.text;
    text += "life " + std::to_string(life.number) + " " + (life.catch_up ? "1" : "0") + " " +
            (life.rule.form == "zone" ? "zone" : "rule") + " " + rule + "\n";
    for (std::size_t index = 0; index < life.steps.size(); ++index)
      text += std::to_string(life.number) + " " + std::to_string(index) + " " + life.steps[index].command + "\n";
  }
  text += "done\n";
  return text;
}

}  // namespace scd::simulate
