/*
 * Plays the operating system in memory: time moves only when a call moves it, so a wait of months
 * ends at once. The boot clock is not stored but follows as clock_ minus offset_: passing time
 * moves clock_ alone, while a setting moves both by the same amount. Calls typically run
 * before_call, then return an injected errno before changing state; the file calls also need
 * open_state_directory to have succeeded.
 */
#include "platform/simulated/simulated_platform.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace scd {

const char* SimulatedPlatform::environment_value(const char* name) {
  before_call();
  auto found = environment_.find(name);
  return found == environment_.end() ? nullptr : found->second.c_str();
}

int SimulatedPlatform::read_clock(WallTime& now) {
  before_call();
  ++reads_;
  if (read_errno_ != 0) return read_errno_;
  now = clock_;
  return 0;
}

int SimulatedPlatform::set_clock(const WallTime& time) {
  before_call();
  if (set_errno_ != 0) return set_errno_;
  before_lasting_effect();
  settings_.push_back({clock_, time});
  move_clock_to(time);
  after_lasting_effect();
  return 0;
}

int SimulatedPlatform::step_clock(std::int64_t nanoseconds) {
  before_call();
  if (step_errno_ != 0) return step_errno_;
  // fail_sets_with makes steps fail as well, while fail_steps_with alone leaves set_clock working
  // for the fallback.
  if (set_errno_ != 0) return set_errno_;
  before_lasting_effect();
  const WallTime after = clock_ + std::chrono::nanoseconds{nanoseconds};
  settings_.push_back({clock_, after});
  move_clock_to(after);
  after_lasting_effect();
  return 0;
}

int SimulatedPlatform::read_clock_offset(ClockOffset& offset) {
  before_call();
  if (read_errno_ != 0) return read_errno_;
  offset = offset_;
  return 0;
}

void SimulatedPlatform::move_clock_to(const WallTime& to) {
  clock_moving(clock_, to);
  // Needs the old clock_, so it comes before the assignment. With the clock at 100 s and the
  // offset at 40 s, a move to 160 s makes the offset 100 s, and the boot clock stays at 60 s.
  offset_ = offset_ + (to - clock_);
  clock_ = to;
}

// For the tests' machine around the process (tests/simulate).
// cppcheck-suppress unusedFunction
std::int64_t SimulatedPlatform::boot_clock() const { return since_epoch(clock_ - offset_).count(); }

void SimulatedPlatform::pass_time(std::int64_t nanoseconds) {
  // offset_ stays, so the boot clock advances by the same amount; zero and negative values are
  // ignored.
  if (nanoseconds > 0) clock_ = clock_ + std::chrono::nanoseconds{nanoseconds};
}

// For the tests' machine around the process (tests/simulate), as are
// close_process_files and boot_from_rtc.
// cppcheck-suppress unusedFunction
void SimulatedPlatform::put_or_remove_zone_file(const std::string& name, std::vector<unsigned char> bytes) {
  if (bytes.empty()) {
    zone_files_.erase(name);
  } else {
    zone_files_[name] = std::move(bytes);
  }
}

// cppcheck-suppress unusedFunction
void SimulatedPlatform::close_process_files() {
  // files_ is kept, as on a disk; the file calls give EBADF until the directory is opened again.
  state_directory_.reset();
  watched_zone_file_.clear();
}

void SimulatedPlatform::advance_to(const WallTime& time) {
  if (clock_ < time) clock_ = time;
}

int SimulatedPlatform::delay_milliseconds(std::int32_t milliseconds) {
  before_call();
  if (delay_errno_ != 0) return delay_errno_;
  // Zero and negative delays are recorded too, though no time passes for them.
  delays_.push_back(milliseconds);
  if (milliseconds > 0) pass_delay(std::int64_t{milliseconds} * 1'000'000);
  return 0;
}

int SimulatedPlatform::wait_for_clock(const WallTime& deadline, WaitEnd& end) {
  before_call();
  if (delay_errno_ != 0) return delay_errno_;
  // The wait's length on the boot clock, taken as a difference of times:
  // a plan runs centuries on, past what nanoseconds since 1970 can hold.
  const WallTime started = clock_ - offset_;
  // An override may set the clock meanwhile; that moves offset_ too, so the difference below still
  // counts only the time that passed.
  end = pass_wait(deadline);
  const ClockOffset waited = carried((clock_ - offset_) - started);
  // The 1 taken off leaves room for the milliseconds below a second: the largest product ends in
  // 774'000, and adding up to 999 still fits.
  constexpr std::int64_t longest_seconds = std::numeric_limits<std::int64_t>::max() / 1000 - 1;
  delays_.push_back(
      waited.seconds < 0 ? 0 : std::min(waited.seconds, longest_seconds) * 1000 + waited.nanoseconds / 1'000'000);
  return 0;
}

WaitEnd SimulatedPlatform::pass_wait(const WallTime& deadline) {
  advance_to(deadline);
  return WaitEnd::reached;
}

int SimulatedPlatform::watch_zone_file([[maybe_unused]] const char* directory, std::string_view name) {
  before_call();
  if (watch_errno_ != 0) return watch_errno_;
  watched_zone_file_ = std::string(name);
  return 0;
}

// The RTC is set when the clock reads `second`.
int SimulatedPlatform::write_rtc_at(std::int64_t second, const RtcTime& time) {
  before_call();
  if (rtc_open_errno_ != 0) return rtc_open_errno_;
  if (rtc_write_errno_ != 0) return rtc_write_errno_;
  before_lasting_effect();
  advance_to({second, 0});
  rtc_writes_.push_back(clock_);
  rtc_fields_.push_back(time);
  // The RTC follows the clock as it reads now, not `time`, which is only recorded; after a late
  // call that is later than `second`.
  rtc_offset_ = offset_;
  rtc_written();
  after_lasting_effect();
  return 0;
}

int SimulatedPlatform::boot_id(std::string& id) {
  before_call();
  if (boot_id_errno_ != 0) return boot_id_errno_;
  id = boot_id_;
  return 0;
}

// The boot clock at the reboot is the clock minus its offset; the RTC then
// reads that plus its own offset, and the new boot clock starts at 0.
// cppcheck-suppress unusedFunction
void SimulatedPlatform::boot_from_rtc(std::int64_t down_seconds) {
  // Worked out before the offsets are overwritten. With the clock at 1000 s, its offset 900 s and
  // the RTC's 880 s, the RTC reads 980 s; 20 s down then starts the clock at 1000 s.
  const WallTime rtc = (clock_ - offset_) + rtc_offset_;  // what the RTC reads now
  clock_ = {rtc.seconds + down_seconds, rtc.nanoseconds};
  offset_ = clock_ - WallTime{};
  rtc_offset_ = offset_;
  state_directory_.reset();
}

int SimulatedPlatform::open_state_directory(const char* path, StateDirectoryFound& found) {
  before_call();
  if (state_directory_errno_ == 0 || state_directory_errno_ == EWOULDBLOCK) found = state_directory_found_;
  if (state_directory_errno_ != 0) return state_directory_errno_;
  state_directory_ = path;
  return 0;
}

int SimulatedPlatform::read_state_file(const char* name, std::string& content) {
  before_call();
  if (!state_directory_) return EBADF;
  const auto found = files_.find(name);
  if (found == files_.end()) return ENOENT;
  content = found->second;
  return 0;
}

int SimulatedPlatform::replace_state_file(const char* name, std::string_view content) {
  before_call();
  if (!state_directory_) return EBADF;
  if (state_write_errno_ != 0) return state_write_errno_;
  before_lasting_effect();
  files_[name] = std::string(content);
  after_lasting_effect();
  return 0;
}

int SimulatedPlatform::set_aside_state_file(const char* name, const char* new_name) {
  before_call();
  if (!state_directory_) return EBADF;
  const auto found = files_.find(name);
  if (found == files_.end()) return ENOENT;
  files_[new_name] = found->second;
  files_.erase(name);
  return 0;
}

ZoneFile SimulatedPlatform::zoneinfo_file(const char* directory, std::string_view name) {
  before_call();
  // A reader set by a test takes precedence over the files in memory, which are found by name
  // alone, whatever the directory.
  if (zone_file_reader_ != nullptr) return zone_file_reader_(directory, name);
  const auto found = zone_files_.find(name);
  if (found == zone_files_.end()) return {{}, "unknown zone", ENOENT};
  return {found->second};
}

// Injected failures, files, the environment and the clock itself stay as they are.
void SimulatedPlatform::clear_records() {
  reads_ = 0;
  delays_.clear();
  settings_.clear();
  rtc_writes_.clear();
  rtc_fields_.clear();
  log_.clear();
  notifications_.clear();
}

}  // namespace scd
