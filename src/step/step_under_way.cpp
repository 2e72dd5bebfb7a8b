#include "step/step_under_way.hpp"

#include <array>

#include "base/operator_log.hpp"
#include "calendar/local_timestamp.hpp"
#include "clock/clock.hpp"
#include "step/step.hpp"

namespace scd {

ClockSince clock_since(const ClockOffset& before, const ClockOffset& now, std::int32_t shift) {
  if (!clock_set_between(before, now, std::chrono::seconds{shift})) return ClockSince::moved_by_shift;
  if (!clock_set_between(before, now)) return ClockSince::unmoved;
  return ClockSince::set_otherwise;
}

namespace {
// The step of the record, in the words of the log lines.
struct StepWords {
  std::array<char, longest_timestamp> at;  // its instant; the first 19 characters are shown
  const char* name;                        // "start" or "end"
  const char* way;                         // "forward" or "back"
  std::int32_t size;                       // the shift's size, in seconds
};

StepWords words_of(const TransitionAt& step) {
  return {timestamp_text(WallTime{step.instant, 0}), transition_name(step.transition),
          step.shift < 0 ? "back" : "forward", step.shift < 0 ? -step.shift : step.shift};
}

// Under way in another boot, or one that cannot be told from this one.
void report_cut_short(const StepWords& step, bool boots_known, StepMemory& memory, LogSink& log) {
  log_warning(log,
              "step cut short: the %s at %.19s was under way when the daemon stopped, %s; whether the clock moved %s "
              "%d s and the RTC was written is not known, so the step is not made again: check the clock",
              step.name, step.at.data(),
              boots_known ? "in an earlier boot" : "in a boot that cannot be told from this one", step.way, step.size);
  memory.set_doubt("under way before a reboot, not known whether made");
}

// The clock moved by the step's shift: the step was made; what is left of it
// is the RTC and the record.
void complete_made_step(const StepWords& step, StepMemory& memory, Platform& platform) {
  const RtcWrite rtc = complete_step(memory, platform);
  const auto log = rtc.outcome == RtcWrite::Outcome::not_written ? log_warning : log_information;
  log(platform, "step completed: the %s at %.19s was made before the daemon stopped (the clock moved %s %d s); %s",
      step.name, step.at.data(), step.way, step.size, rtc.words.data());
}

// The clock has not moved: the step is made now, unless the rule changed.
void resume_unmoved_step(const TransitionSchedule& rule, const TransitionAt& step, StepMemory& memory,
                         Platform& platform) {
  const StepWords words = words_of(step);
  if (memory.of_this_rule()) {
    log_information(platform,
                    "step resumed: the %s at %.19s was under way when the daemon stopped, and the clock has not "
                    "moved since: making it now",
                    words.name, words.at.data());
    make_step(rule, step, memory, platform);
    return;
  }
  log_warning(platform,
              "step not made: the %s at %.19s of the rule before was under way when the daemon stopped, and the "
              "clock has not moved since; the rule has changed, so it is not made now",
              words.name, words.at.data());
  memory.set_doubt("under way for the rule before, not made");
}

// Someone else set the clock since: it is left as it is.
void leave_clock_set_otherwise(const StepWords& step, StepMemory& memory, LogSink& log) {
  log_warning(log,
              "step not made: the %s at %.19s was under way when the daemon stopped, and someone else has set the "
              "clock since (not by the step's %d s %s); the clock is left as it is",
              step.name, step.at.data(), step.size, step.way);
  memory.set_doubt("under way when the daemon stopped, not made: the clock was set since");
}
}  // namespace

void settle_step_under_way(const TransitionSchedule& rule, StepMemory& memory, Platform& platform) {
  if (!memory.under_way()) return;
  const StepRecord record = *memory.under_way();
  const StepWords words = words_of(record.step);
  const bool boots_known = !record.boot.empty() && !memory.boot_id().empty();
  if (!boots_known || record.boot != memory.boot_id()) {
    report_cut_short(words, boots_known, memory, platform);
    return;
  }
  switch (clock_since(record.offset, read_clock_offset(platform), record.step.shift)) {
    case ClockSince::moved_by_shift: complete_made_step(words, memory, platform); return;
    case ClockSince::unmoved: resume_unmoved_step(rule, record.step, memory, platform); return;
    case ClockSince::set_otherwise: leave_clock_set_otherwise(words, memory, platform); return;
  }
}

}  // namespace scd
