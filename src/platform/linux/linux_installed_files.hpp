#pragma once
// The installed daemon's files as they are on this machine. The lock is
// looked for in /proc/locks, which lists every lock with its holder, by the
// directory's device and inode (which a user who may not open the directory
// can stat); where /proc/locks cannot be read, a shared lock is tried and
// released at once.

#include "platform/installed_files.hpp"

namespace scd {

class LinuxInstalledFiles final : public InstalledFiles {
 public:
  int read_installed_file(const std::string& path, std::string& content) override;
  DirectoryHolder state_directory_holder(const std::string& path) override;
  bool rtc_present() override;
};

}  // namespace scd
