/*
 * Carries the last made step across restarts through a record file in the state directory.
 * StepMemory::open comes first: it opens the directory, then reads the record and either adopts
 * its step or sets the file aside. From then on remember updates the step in memory and, if a
 * directory was opened, replaces the record. A non-empty directory_ is what marks the memory as
 * durable.
 */
#include "daemon/step_memory.hpp"

#include <cerrno>
#include <cstring>

#include "runtime/conditions.hpp"
#include "runtime/operator_log.hpp"

namespace scd {

namespace {
// $STATE_DIRECTORY may name several directories, separated by colons.
std::string state_directory_of(Platform& platform, bool& named) {
  // An empty value counts as unset and leads to the default directory. Of "/a:/b" the part before
  // the colon, "/a", is taken; without a colon it is the whole value.
  const char* value = platform.environment_value("STATE_DIRECTORY");
  named = value != nullptr && value[0] != '\0';
  if (!named) return default_state_directory;
  const std::string_view paths(value);
  return std::string(paths.substr(0, paths.find(':')));
}

void set_aside(Platform& platform, const std::string& directory, const char* why) {
  // If the old record cannot be moved away the start ends here, before anything could overwrite
  // it.
  const int failure = platform.set_aside_state_file(step_record_file, set_aside_record_file);
  if (failure != 0) {
    raise_state_unusable("the step record in %s is %s and cannot be set aside: %s", directory.c_str(), why,
                         std::strerror(failure));
  }
  log_warning(platform, "step record set aside: the record in %s was %s; it is kept as %s and no step is trusted to it",
              directory.c_str(), why, set_aside_record_file);
}
}  // namespace

StepMemory StepMemory::open(const TimeZoneRule& rule, Platform& platform) {
  StepMemory memory;
  bool named = false;
  const std::string path = state_directory_of(platform, named);
  if (const int failure = platform.open_state_directory(path.c_str()); failure != 0) {
    if (failure == EWOULDBLOCK) {
      raise_state_unusable("another seasonal-clock-daemon is running with the state directory %s", path.c_str());
    }
    // Only the default directory may be missing; a named one that is missing raises below.
    if (!named && failure == ENOENT) return memory;  // no state directory: no record, as before
    raise_state_unusable("cannot use the state directory %s: %s", path.c_str(), std::strerror(failure));
  }
  // Set only once the directory is open, and before the record is read: even with no usable
  // record, the next remember writes a new one.
  memory.directory_ = path;

  std::string text;
  const int failure = platform.read_state_file(step_record_file, text);
  if (failure == ENOENT) return memory;
  if (failure != 0) {
    set_aside(platform, path, std::strerror(failure));
    return memory;
  }
  const RecordReading reading = read_step_record(text, rule);
  switch (reading.kind) {
    // Only this case fills last_made_; after the other two the daemon starts as if no step were
    // known.
    case RecordReading::Kind::valid: memory.last_made_ = reading.step; break;
    case RecordReading::Kind::malformed: set_aside(platform, path, "not a whole step record"); break;
    case RecordReading::Kind::foreign: set_aside(platform, path, "of another rule"); break;
  }
  return memory;
}

std::optional<std::int64_t> StepMemory::last_made_instant() const {
  if (!last_made_) return std::nullopt;
  return last_made_->instant;
}

void StepMemory::remember(const TimeZoneRule& rule, const MadeStep& step, Platform& platform) {
  // Memory is updated first, so this process knows the step even when the write below fails.
  last_made_ = step;
  if (!durable()) return;
  if (const int failure = platform.replace_state_file(step_record_file, step_record_text(rule, step)); failure != 0) {
    log_warning(platform, "cannot write the step record in %s: %s; a restart within the hour could repeat this step",
                directory_.c_str(), std::strerror(failure));
  }
}

}  // namespace scd
