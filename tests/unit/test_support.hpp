#pragma once
// Helpers shared by the unit tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/program_end.hpp"
#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"
#include "daemon/rule_source.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "step/step_record.hpp"

namespace scd::test {

// The tests' own tz database (tests/zones), compiled into the build tree:
// fat (the transitions up to 2037), slim, and cut off with -r at
// 2033-05-18 03:33:20 UT.
inline constexpr const char* test_zoneinfo = SCD_TEST_ZONEINFO;
inline constexpr const char* test_zoneinfo_slim = SCD_TEST_ZONEINFO_SLIM;
inline constexpr const char* test_zoneinfo_cut = SCD_TEST_ZONEINFO_CUT;

// The bytes of one of its zone files ("Test/Berlin").
inline std::vector<unsigned char> test_zone(const std::string& name) {
  std::ifstream file(std::string(test_zoneinfo) + "/" + name, std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (bytes.empty()) ADD_FAILURE() << "no test zone " << name << " in " << test_zoneinfo;
  return bytes;
}

// A wall time from its parts.
inline WallTime at(std::int64_t year, int month, int day, int hours, int minutes, int seconds, int milliseconds = 0) {
  WallTime t = wall_time_of({year, month, day, hours, minutes, seconds, 0});
  t.nanoseconds = milliseconds * 1'000'000;
  return t;
}

// A wall time as the programs write it: "1996-04-07 01:00:00.250".
inline std::string text_of(WallTime time) { return timestamp_text(time).data(); }

// What the daemon reads from the (trimmed) parameter `text`, with TZ as the
// platform has it.
inline RuleReading reading_of(const std::string& text, SimulatedPlatform& platform) {
  return read_chosen_rule(choose_rule_text(text.c_str(), platform), platform, platform.clock());
}

// Its schedule in the native record's fields.
inline TimeZoneRule rule_of(const std::string& text, SimulatedPlatform& platform) {
  return record_of(reading_of(text, platform).schedule);
}

// The same with no TZ.
inline TimeZoneRule rule_of(const std::string& text) {
  SimulatedPlatform platform;
  return rule_of(text, platform);
}

// Its schedule: a zone's with its listed changes.
inline TransitionSchedule schedule_read(const std::string& text, SimulatedPlatform& platform) {
  return reading_of(text, platform).schedule;
}

// The same with no TZ.
inline TransitionSchedule schedule_read(const std::string& text) {
  SimulatedPlatform platform;
  return schedule_read(text, platform);
}

// The rule's schedule with changes listed ahead of its yearly part, as a
// zone's file lists them; `yearly` false: no yearly rule after the last of
// them (standard time then). They hold up to the last one's UT instant, as
// though standard time came before it (listed_changes.hpp).
inline TransitionSchedule with_listed(TimeZoneRule rule, std::vector<ListedChange> changes, bool yearly = true) {
  if (!yearly) rule.shift = 0;
  TransitionSchedule schedule = scd::schedule_of(rule);
  ListedChanges& listed = schedule.listed;
  listed.count = static_cast<std::uint32_t>(changes.size());
  listed.digest = 0x5eed;
  if (!changes.empty()) {
    listed.held_until = changes.back().instant - rule.std_utc_offset;
    listed.offset_before_held = rule.std_utc_offset;
  }
  listed.changes = std::move(changes);
  if (!yearly) schedule.yearly.reset();
  return schedule;
}

// A machine with a state directory, holding `record` when it is not empty.
inline SimulatedPlatform machine(WallTime clock, const std::string& record = {}) {
  SimulatedPlatform platform(clock);
  platform.set_environment("STATE_DIRECTORY", "/var/lib/seasonal-clock-daemon:/elsewhere");
  if (!record.empty()) platform.put_state_file(step_record_file, record);
  return platform;
}

// Whether a line of the operator's log holds `part`.
inline bool logged(const SimulatedPlatform& platform, const std::string& part) {
  for (const std::string& line : platform.log()) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

// A file in memory, for what a program writes on a FILE* (the plan's output).
class MemoryFile {
 public:
  MemoryFile() : file_(open_memstream(&text_, &size_)) {}
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() {
    std::fclose(file_);
    std::free(text_);
  }
  std::FILE* file() const { return file_; }
  // What was written on it so far.
  std::string text() {
    std::fflush(file_);
    return {text_, size_};
  }

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// The ProgramEnd that `body` raised, or nothing when it returned.
template <class Body>
std::optional<ProgramEnd> end_of(Body&& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

}  // namespace scd::test
