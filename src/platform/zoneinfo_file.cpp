/*
 * Turns a zone name or a local time path into the bytes of a regular file, or into a reason why
 * there are none. Both readers check kind and size with stat() before they open anything, then
 * pass the descriptor and that first status to read_open_file(), which checks again on the open
 * file. read_zoneinfo_file() also demands that the resolved file lie below the directory, while
 * read_local_time_file() accepts wherever its links lead.
 */
#include "platform/zoneinfo_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_descriptor.hpp"

namespace scd {

int resolve_path(const char* path, std::string& resolved) {
  // Given a null buffer, realpath() allocates the result with malloc, so it is copied and then
  // released with free.
  char* real = realpath(path, nullptr);
  if (real == nullptr) return errno;
  resolved = real;
  std::free(real);
  return 0;
}

int zone_path_in(const char* directory, std::string_view name, std::string& resolved_directory, std::string& path) {
  if (const int failure = resolve_path(directory, resolved_directory); failure != 0) return failure;
  // Only the directory is resolved here. Links in the name stay in the path, which lets
  // ZoneFileWatch watch the link itself besides the file it leads to.
  path = name.starts_with('/') ? std::string(name) : resolved_directory + "/" + std::string(name);
  return 0;
}

namespace {
// The reason is kept as a pointer, so it must outlive the ZoneFile; string literals do.
ZoneFile failed(const char* reason, int system_errno = 0) { return {{}, reason, system_errno}; }

// The resolved file lies below the resolved directory: the directory and a
// '/' begin its path.
bool lies_inside(std::string_view directory, std::string_view file) {
  // The root already ends in its slash, so the general test below, which looks for another one
  // after it, would refuse "/a".
  if (directory == "/") return file.size() > 1 && file.front() == '/';
  // The slash after the prefix keeps out a sibling such as "/usr/share/zoneinfo2/X", and the size
  // test, made first, keeps that index in range.
  return file.size() > directory.size() + 1 && file.substr(0, directory.size()) == directory &&
         file[directory.size()] == '/';
}

bool is_usable(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_size >= 0 &&
         static_cast<std::size_t>(status.st_size) <= largest_zone_file;
}

const char* unusable_reason(const struct stat& status) {
  return S_ISREG(status.st_mode) ? "its file is larger than 1 MiB" : "its file is not a regular file";
}

// Reads the whole file, which has the size that was checked.
ZoneFile read_open_file(int fd, const struct stat& checked) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return failed("its file cannot be read", errno);
  // The path may have come to name another file between stat() and open(); device and inode
  // together tell whether this is the one that was checked.
  if (status.st_dev != checked.st_dev || status.st_ino != checked.st_ino)
    return failed("its file changed while it was opened");
  // The same inode can have grown since the first check, so the size is tested again before it
  // decides the allocation.
  if (!is_usable(status)) return failed(unusable_reason(status));
  ZoneFile file;
  file.bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t got = 0;
  if (const int failure = read_all(fd, file.bytes.data(), file.bytes.size(), got); failure != 0) {
    return failed("its file cannot be read", failure);
  }
  // A file cut short while it was read yields fewer bytes than its size; the unfilled tail is
  // dropped.
  file.bytes.resize(got);
  return file;
}
// The zone a link's target names: the part after its last "zoneinfo/", else
// the whole target ("../usr/share/zoneinfo/Europe/Berlin": "Europe/Berlin").
std::string zone_named_by(std::string_view target) {
  constexpr std::string_view marker = "zoneinfo/";
  const std::size_t at = target.rfind(marker);
  return std::string(at == std::string_view::npos ? target : target.substr(at + marker.size()));
}

std::string link_target(const char* path) {
  std::string target(4096, '\0');
  const ssize_t n = readlink(path, target.data(), target.size());
  // readlink() adds no NUL and returns the length, so the string is cut to it; a failure gives an
  // empty string.
  target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return target;
}
}  // namespace

LocalTimeFile read_local_time_file(const char* path) {
  LocalTimeFile local;
  struct stat link {};
  if (lstat(path, &link) != 0) {
    // Only ENOENT counts as absence. Another failure, such as a directory that may not be
    // searched, is reported as present with a reason.
    if (errno == ENOENT) return local;
    local.present = true;
    local.file = failed("it cannot be examined", errno);
    return local;
  }
  local.present = true;
  if (S_ISLNK(link.st_mode)) local.zone_name = zone_named_by(link_target(path));

  struct stat status {};
  if (stat(path, &status) != 0) {
    // lstat() found an entry, so ENOENT here means a link that leads nowhere. The zone_name taken
    // from it stays set beside the failure.
    local.file = failed(errno == ENOENT ? "its link leads to no file" : "its file cannot be read", errno);
    return local;
  }
  if (!is_usable(status)) {
    local.file = failed(unusable_reason(status));
    return local;
  }
  // O_NONBLOCK keeps open() from waiting if a FIFO has taken the file's place since stat(). Links
  // are followed here, as /etc/localtime is usually one.
  const FileDescriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) {
    local.file = failed("its file cannot be opened", errno);
    return local;
  }
  local.file = read_open_file(file.get(), status);
  return local;
}

ZoneFile read_zoneinfo_file(const char* directory, std::string_view name) {
  std::string real_directory;
  std::string path;
  if (const int failure = zone_path_in(directory, name, real_directory, path); failure != 0) {
    return failed("the zoneinfo directory cannot be found", failure);
  }
  std::string real_file;
  if (const int failure = resolve_path(path.c_str(), real_file); failure != 0) {
    // ENOTDIR arises when a name goes on below a file, as "Europe/Berlin/X" does; that is an
    // unknown name too.
    if (failure == ENOENT || failure == ENOTDIR) return failed("unknown zone");
    return failed("its file cannot be found", failure);
  }
  if (!lies_inside(real_directory, real_file)) return failed("its file lies outside the zoneinfo directory");

  struct stat status {};
  if (stat(real_file.c_str(), &status) != 0) return failed("its file cannot be read", errno);
  if (!is_usable(status)) return failed(unusable_reason(status));

  // The path is already resolved, so a link as its last entry can only have appeared since, and
  // O_NOFOLLOW makes the open fail on it.
  const FileDescriptor file(open(real_file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return failed("its file cannot be opened", errno);
  return read_open_file(file.get(), status);
}

}  // namespace scd
