#include "platform/linux/zoneinfo_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#ifdef SYS_openat2
#include <linux/openat2.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/file_descriptor.hpp"

namespace scd {

int resolve_path(const char* path, std::string& resolved) {
  char* real = realpath(path, nullptr);
  if (real == nullptr) return errno;
  resolved = real;
  std::free(real);
  return 0;
}

int zone_path_in(const char* directory, std::string_view name, std::string& resolved_directory, std::string& path) {
  if (const int failure = resolve_path(directory, resolved_directory); failure != 0) return failure;
  path = name.starts_with('/') ? std::string(name) : resolved_directory + "/" + std::string(name);
  return 0;
}

namespace {
ZoneFile failed(const char* reason, int system_errno = 0) { return {{}, reason, system_errno}; }

// The resolved file lies below the resolved directory: the directory and a
// '/' begin its path.
bool lies_inside(std::string_view directory, std::string_view file) {
  if (directory == "/") return file.size() > 1 && file.front() == '/';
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

// Reads the whole of an open file, once fstat shows it a regular file of at
// most 1 MiB (and, when `expected` is given, the file looked at before).
ZoneFile read_open_file(int fd, const struct stat* expected = nullptr) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return failed("its file cannot be read", errno);
  if (expected != nullptr && (status.st_dev != expected->st_dev || status.st_ino != expected->st_ino))
    return failed("its file changed while it was opened");
  if (!is_usable(status)) return failed(unusable_reason(status));
  ZoneFile file;
  file.bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t got = 0;
  if (const int failure = read_all(fd, file.bytes.data(), file.bytes.size(), got); failure != 0) {
    return failed("its file cannot be read", failure);
  }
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
  target.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return target;
}

constexpr int file_flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// A directory on the way, held only to look up the next component in.
constexpr int directory_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// As many links as the kernel follows in one lookup.
constexpr int most_links = 40;
// A rename in the tree during openat2's lookup makes it give up (EAGAIN).
constexpr int most_lookups = 8;

// The directories a walk has entered below the zoneinfo directory, the
// innermost last, each closed when the walk ends.
class EnteredDirectories {
 public:
  explicit EnteredDirectories(int top) : top_(top) {}
  EnteredDirectories(const EnteredDirectories&) = delete;
  EnteredDirectories& operator=(const EnteredDirectories&) = delete;
  EnteredDirectories(EnteredDirectories&&) = delete;
  EnteredDirectories& operator=(EnteredDirectories&&) = delete;
  ~EnteredDirectories() = default;

  int innermost() const { return entered_.empty() ? top_ : entered_.back().get(); }
  void enter(int fd) { entered_.emplace_back(fd); }
  // "..": false at the zoneinfo directory itself, which it would leave.
  bool leave() {
    if (entered_.empty()) return false;
    entered_.pop_back();
    return true;
  }

 private:
  int top_;
  std::vector<FileDescriptor> entered_;
};

// Puts the components of `path` on `pending`, the first one last (where it
// is taken from).
void push_components(std::string_view path, std::vector<std::string>& pending) {
  std::size_t end = path.size();
  for (;;) {
    const std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    const std::size_t begin = slash == std::string_view::npos || end == 0 ? 0 : slash + 1;
    pending.emplace_back(path.substr(begin, end - begin));
    if (begin == 0) return;
    end = slash;
  }
}

// A component that could not be opened with `failure` (ELOOP or ENOTDIR):
// when it is a link, the components of its target go on `pending` in its
// place: 0, else minus the errno (EXDEV for an absolute target).
int follow_link(int directory_fd, const std::string& part, int failure, int& links, std::vector<std::string>& pending) {
  char target[4096];
  const ssize_t n = readlinkat(directory_fd, part.c_str(), target, sizeof target);
  if (n < 0) return -(errno == EINVAL ? failure : errno);  // no link: the open's own failure
  if (n == 0) return -ENOENT;
  if (static_cast<std::size_t>(n) == sizeof target) return -ENAMETOOLONG;
  if (++links > most_links) return -ELOOP;
  if (target[0] == '/') return -EXDEV;
  push_components({target, static_cast<std::size_t>(n)}, pending);
  return 0;
}

// The component walk: each directory opened beneath the one before without
// following a link, each link read and its target walked in its place, so
// that nothing leads above the zoneinfo directory: an absolute target, or a
// ".." there, is EXDEV.
int walk_beneath(int directory_fd, std::string_view relative) {
  EnteredDirectories entered(directory_fd);
  std::vector<std::string> pending;
  push_components(relative, pending);
  int links = 0;
  while (!pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!entered.leave()) return -EXDEV;
      continue;
    }
    const bool last = pending.empty();
    const int fd = openat(entered.innermost(), part.c_str(), O_NOFOLLOW | (last ? file_flags : directory_flags));
    if (fd >= 0 && last) return fd;
    if (fd >= 0) {
      entered.enter(fd);
      continue;
    }
    const int failure = errno;
    if (failure != ELOOP && failure != ENOTDIR) return -failure;
    if (const int refused = follow_link(entered.innermost(), part, failure, links, pending); refused != 0) {
      return refused;
    }
  }
  // The path ended at a directory ("Linked/", or a link to a directory).
  const int fd = openat(entered.innermost(), ".", file_flags);
  return fd >= 0 ? fd : -errno;
}

// The kernel's own lookup beneath the directory (Linux 5.6 and later); ENOSYS
// where it has none.
int openat2_beneath(int directory_fd, const char* relative) {
#ifdef SYS_openat2
  open_how how{};
  how.flags = file_flags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int lookup = 0;; ++lookup) {
    const long fd = syscall(SYS_openat2, directory_fd, relative, &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno != EAGAIN || lookup + 1 == most_lookups) return -errno;
  }
#else
  (void)directory_fd;
  (void)relative;
  return -ENOSYS;
#endif
}

// The name within the directory: the name itself, or what is left of an
// absolute path once the directory is taken from the front of its resolved
// form (found by path, but opened beneath the directory all the same).
ZoneFile relative_name(const char* directory, std::string_view name, std::string& relative) {
  if (!name.starts_with('/')) {
    relative = name;
    return {};
  }
  std::string real_directory;
  if (const int failure = resolve_path(directory, real_directory); failure != 0) {
    return failed("the zoneinfo directory cannot be found", failure);
  }
  std::string real_file;
  if (const int failure = resolve_path(std::string(name).c_str(), real_file); failure != 0) {
    if (failure == ENOENT || failure == ENOTDIR) return failed("unknown zone");
    return failed("its file cannot be found", failure);
  }
  if (!lies_inside(real_directory, real_file)) return failed("its file lies outside the zoneinfo directory");
  relative = real_file.substr(real_directory == "/" ? 1 : real_directory.size() + 1);
  return {};
}

// Why open_beneath failed with `failure`.
ZoneFile open_failure(int failure) {
  switch (failure) {
    case EXDEV: return failed("its file lies outside the zoneinfo directory");
    case ENOENT:
    case ENOTDIR: return failed("unknown zone");
    case ELOOP:
    case ENAMETOOLONG: return failed("its file cannot be found", failure);
    default: return failed("its file cannot be opened", failure);
  }
}
}  // namespace
int open_beneath(int directory_fd, std::string_view relative, BeneathBy by) {
  const std::string name(relative);
  if (by == BeneathBy::kernel) {
    const int fd = openat2_beneath(directory_fd, name.c_str());
    if (fd != -ENOSYS) return fd;
  }
  return walk_beneath(directory_fd, name);
}

LocalTimeFile read_local_time_file(const char* path) {
  LocalTimeFile local;
  struct stat link {};
  if (lstat(path, &link) != 0) {
    if (errno == ENOENT) return local;
    local.present = true;
    local.file = failed("it cannot be examined", errno);
    return local;
  }
  local.present = true;
  if (S_ISLNK(link.st_mode)) local.zone_name = zone_named_by(link_target(path));

  struct stat status {};
  if (stat(path, &status) != 0) {
    local.file = failed(errno == ENOENT ? "its link leads to no file" : "its file cannot be read", errno);
    return local;
  }
  if (!is_usable(status)) {
    local.file = failed(unusable_reason(status));
    return local;
  }
  const FileDescriptor file(open(path, file_flags));
  if (file.get() < 0) {
    local.file = failed("its file cannot be opened", errno);
    return local;
  }
  local.file = read_open_file(file.get(), &status);
  return local;
}

ZoneFile read_zoneinfo_file_by(BeneathBy by, const char* directory, std::string_view name) {
  const FileDescriptor zoneinfo(open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (zoneinfo.get() < 0) return failed("the zoneinfo directory cannot be found", errno);
  std::string relative;
  if (ZoneFile refused = relative_name(directory, name, relative); refused.failure != nullptr) return refused;
  const int fd = open_beneath(zoneinfo.get(), relative, by);
  if (fd < 0) return open_failure(-fd);
  const FileDescriptor file(fd);
  return read_open_file(file.get());
}

ZoneFile read_zoneinfo_file(const char* directory, std::string_view name) {
  return read_zoneinfo_file_by(BeneathBy::kernel, directory, name);
}

}  // namespace scd
