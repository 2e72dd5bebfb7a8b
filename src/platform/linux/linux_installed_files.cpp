#include "platform/linux/linux_installed_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/linux/atomic_file.hpp"
#include "platform/linux/file_descriptor.hpp"
#include "platform/linux/lock_holder.hpp"

namespace scd {

namespace {
constexpr std::size_t largest_installed_file = 65'536;
constexpr std::size_t largest_lock_list = std::size_t{16} << 20;

// The whole of a file whose size stat does not tell (/proc/locks), up to
// `largest` bytes.
int read_whole(const char* path, std::size_t largest, std::string& content) {
  const FileDescriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return errno;
  content.clear();
  char block[8192];
  for (;;) {
    std::size_t got = 0;
    if (const int failure = read_all(file.get(), block, sizeof block, got); failure != 0) return failure;
    content.append(block, got);
    if (got < sizeof block) return 0;
    if (content.size() > largest) return EFBIG;
  }
}

// The holder of a flock on the directory, by its device and inode, as the
// daemon itself looks for one (lock_holder.hpp).
DirectoryHolder holder_in_locks(std::string_view locks, const struct stat& directory) {
  while (!locks.empty()) {
    const std::size_t end = std::min(locks.find('\n'), locks.size());
    const auto pid =
        flock_holder_in_line(locks.substr(0, end), major(directory.st_dev), minor(directory.st_dev), directory.st_ino);
    if (pid) return {DirectoryHolder::Kind::daemon, static_cast<long>(*pid), 0};
    locks.remove_prefix(std::min(end + 1, locks.size()));
  }
  return {DirectoryHolder::Kind::nobody, 0, 0};
}

// Without /proc/locks: a shared lock, tried and given back at once.
DirectoryHolder holder_by_trying(const std::string& path) {
  const FileDescriptor directory(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) return {DirectoryHolder::Kind::unknown, 0, errno};
  if (flock(directory.get(), LOCK_SH | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return {DirectoryHolder::Kind::daemon, 0, 0};
    return {DirectoryHolder::Kind::unknown, 0, errno};
  }
  flock(directory.get(), LOCK_UN);
  return {DirectoryHolder::Kind::nobody, 0, 0};
}
}  // namespace

// Read as the state directory's files are; the path's links followed first,
// as EnvironmentFile= follows them to the rule file.
int LinuxInstalledFiles::read_installed_file(const std::string& path, std::string& content) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return errno;
  return read_small_file(AT_FDCWD, resolved.get(), largest_installed_file, content);
}

// No directory: nothing holds it (the unit and the init script make it
// before the daemon starts).
DirectoryHolder LinuxInstalledFiles::state_directory_holder(const std::string& path) {
  struct stat directory {};
  if (stat(path.c_str(), &directory) != 0) {
    if (errno == ENOENT) return {DirectoryHolder::Kind::nobody, 0, 0};
    return {DirectoryHolder::Kind::unknown, 0, errno};
  }
  std::string locks;
  if (read_whole("/proc/locks", largest_lock_list, locks) == 0) return holder_in_locks(locks, directory);
  return holder_by_trying(path);
}

bool LinuxInstalledFiles::rtc_present() {
  struct stat device {};
  return stat("/dev/rtc0", &device) == 0 && S_ISCHR(device.st_mode);
}

}  // namespace scd
