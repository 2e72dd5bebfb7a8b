#pragma once
// What seasonal-clock-plan --installed reads of the installed daemon beside
// what a Platform gives (the clock, the boot's id, /etc/localtime, the zone
// files): the rule file, the step record in the state directory, and whether
// a daemon runs. Nothing here writes, and nothing takes the directory's
// lock, so that a daemon starting meanwhile never finds it held.

#include <cstdint>
#include <string>

namespace scd {

// Whether a process holds the state directory's lock, as a running daemon
// does for its life.
struct DirectoryHolder {
  enum class Kind : std::uint8_t { nobody, daemon, unknown };
  Kind kind = Kind::unknown;
  long pid = 0;          // daemon: its process, 0 when not known
  int system_errno = 0;  // unknown: why
};

class InstalledFiles {
 public:
  virtual ~InstalledFiles() = default;

  // A small file read whole (at most 64 KiB); ENOENT when it is not there.
  virtual int read_installed_file(const std::string& path, std::string& content) = 0;
  virtual DirectoryHolder state_directory_holder(const std::string& path) = 0;
  // Whether the machine has the RTC the daemon sets after each step (looked
  // at, never opened: the daemon may be setting it).
  virtual bool rtc_present() = 0;
};

}  // namespace scd
