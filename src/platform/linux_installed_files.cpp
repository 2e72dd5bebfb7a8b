#include "platform/linux_installed_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "platform/file_descriptor.hpp"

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

// lock = number ":" ["->"] type mode access pid major ":" minor ":" inode start end
// (blocked waiters, "->", hold nothing). The holder of a lock taken by
// flock for writing on the inode, preferring one on the same device: a
// file system may give stat another device number than /proc/locks (a btrfs
// subvolume), so an inode of that number elsewhere still counts.
DirectoryHolder holder_in_locks(std::string_view locks, const struct stat& directory) {
  char device[32];
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(directory.st_dev), minor(directory.st_dev),
                static_cast<unsigned long long>(directory.st_ino));
  const std::string inode = ":" + std::to_string(directory.st_ino);
  DirectoryHolder found{DirectoryHolder::Kind::nobody, 0, 0};
  std::istringstream lines{std::string(locks)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string number, type, mode, access, where;
    long pid = 0;
    if (!(fields >> number >> type >> mode >> access >> pid >> where)) continue;
    if (type != "FLOCK" || access != "WRITE") continue;
    if (where == device) return {DirectoryHolder::Kind::daemon, pid, 0};
    if (where.ends_with(inode) && found.kind == DirectoryHolder::Kind::nobody)
      found = {DirectoryHolder::Kind::daemon, pid, 0};
  }
  return found;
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

int LinuxInstalledFiles::read_installed_file(const std::string& path, std::string& content) {
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return errno;
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return EINVAL;
  if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > largest_installed_file) return EFBIG;
  content.assign(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  if (const int failure = read_all(file.get(), content.data(), content.size(), got); failure != 0) return failure;
  content.resize(got);
  return 0;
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

}  // namespace scd
