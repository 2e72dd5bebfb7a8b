#include "platform/confinement/daemon_user.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/linux/cap_sys_time.hpp"
#include "platform/linux/file_descriptor.hpp"

namespace scd {

namespace {
// id = digit { digit }   at most 4'294'967'294
std::optional<std::uint32_t> id_of(std::string_view text) {
  constexpr std::uint64_t largest = 4'294'967'294;
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  if (value > largest) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}
}  // namespace

// line = name ":" password ":" uid ":" gid ":" ...
std::optional<UserIds> ids_in_passwd_line(std::string_view line, std::string_view name) {
  std::string_view fields[4];
  for (std::string_view& field : fields) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    field = line.substr(0, colon);
    line.remove_prefix(colon + 1);
  }
  if (fields[0] != name) return std::nullopt;
  const std::optional<std::uint32_t> uid = id_of(fields[2]);
  const std::optional<std::uint32_t> gid = id_of(fields[3]);
  if (!uid || !gid) return std::nullopt;
  return UserIds{*uid, *gid};
}

namespace {
// The first line of the user, as the C library's lookup takes it. A line
// longer than the buffer is passed over whole: its rest is no line of its
// own.
std::optional<UserIds> user_ids(const char* name) {
  std::FILE* passwd = std::fopen("/etc/passwd", "re");
  if (passwd == nullptr) return std::nullopt;
  std::optional<UserIds> found;
  char line[1024];
  bool line_start = true;
  while (!found && std::fgets(line, sizeof line, passwd) != nullptr) {
    const bool whole = std::strchr(line, '\n') != nullptr || std::feof(passwd) != 0;
    if (line_start && whole) found = ids_in_passwd_line(line, name);
    line_start = whole;
  }
  std::fclose(passwd);
  return found;
}

// Everything but CAP_SYS_TIME leaves the bounding set.
void empty_bounding_set() {
  for (int capability = 0; capability < 64; ++capability) {
    if (capability == CAP_SYS_TIME) continue;
    if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0 && errno == EINVAL) break;  // past the last one
  }
}

// Whether an open directory is root's and only root may write it.
bool root_alone_writes(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && status.st_uid == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether the open directory holds nothing but "." and "..".
bool is_empty_directory(int fd) {
  DIR* directory = fdopendir(dup(fd));
  if (directory == nullptr) return false;
  bool empty = true;
  while (const dirent* entry = readdir(directory)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
  }
  closedir(directory);
  return empty;
}

// The directory `path` names, opened one component at a time from "/"
// without following any link, when every directory above it is root's and
// only root may write it (so that no one else could have put it or a link
// there); `canonical` is the path so walked. None otherwise.
FileDescriptor open_under_root_chain(const char* path, std::string& canonical) {
  if (path == nullptr || path[0] != '/') return {};
  FileDescriptor parent(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::string_view rest(path);
  while (parent.get() >= 0) {
    if (!root_alone_writes(parent.get())) break;
    const std::size_t start = rest.find_first_not_of('/');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find('/'), rest.size());
    const std::string component(rest.substr(0, end));
    rest.remove_prefix(end);
    if (component == "." || component == "..") break;
    canonical += "/" + component;
    const bool last = rest.find_first_not_of('/') == std::string_view::npos;
    FileDescriptor child(
        openat(parent.get(), component.c_str(), (last ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (last) return child;
    parent = std::move(child);
  }
  return {};
}

// Root's state directory becomes the user's, mode 0700, only when no one
// but root can have made it or anything in it: the package's own
// directory, or an empty one, under directories that only root may write,
// reached without a link. Any other is left as it is (never given away:
// its files, or a link's target, could be anything of root's); the daemon
// then finds, as the user, that it is not its own and says how to make it so.
void give_state_directory(const char* path, const char* package_directory, const UserIds& user) {
  std::string canonical;
  const FileDescriptor owned = open_under_root_chain(path, canonical);
  const int directory = owned.get();
  if (directory < 0) return;
  struct stat status {};
  const bool roots = fstat(directory, &status) == 0 && status.st_uid == 0;
  if (roots && (canonical == package_directory || is_empty_directory(directory))) {
    if (fchown(directory, user.uid, user.gid) == 0) {
      [[maybe_unused]] const int made_private = fchmod(directory, 0700);
    }
  }
}

UserChange change_ids(const UserIds& user) {
  const bool keep_sys_time = holds_cap_sys_time();
  if (prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0) {
    return {UserChangeEnd::failed, "keep the capabilities across the change of user", errno};
  }
  if (setgroups(0, nullptr) != 0) return {UserChangeEnd::failed, "drop the supplementary groups", errno};
  if (setresgid(user.gid, user.gid, user.gid) != 0) return {UserChangeEnd::failed, "become the user's group", errno};
  if (setresuid(user.uid, user.uid, user.uid) != 0) return {UserChangeEnd::failed, "become the user", errno};
  if (prctl(PR_SET_KEEPCAPS, 0, 0, 0, 0) != 0) return {UserChangeEnd::failed, "end the keeping of capabilities", errno};
  if (const int failure = set_only_cap_sys_time(keep_sys_time); failure != 0) {
    return {UserChangeEnd::failed, "keep only CAP_SYS_TIME", failure};
  }
  return {UserChangeEnd::changed};
}
}  // namespace

bool holds_cap_sys_time() { return read_cap_sys_time().permitted; }

UidZero has_uid_zero() {
  uid_t real = 0;
  uid_t effective = 0;
  uid_t saved = 0;
  if (getresuid(&real, &effective, &saved) != 0) return {true, errno};
  return {real == 0 || effective == 0 || saved == 0, 0};
}

UserChange become_daemon_user(const char* user_name, const char* state_directory, const char* package_directory) {
  const UidZero root = has_uid_zero();
  if (root.failure != 0) return {UserChangeEnd::failed, "read the process's user", root.failure};
  if (!root.any) return {};
  const std::optional<UserIds> user = user_ids(user_name);
  if (!user) return {UserChangeEnd::no_such_user};
  if (user->uid == 0) return {UserChangeEnd::user_is_root};
  empty_bounding_set();
  give_state_directory(state_directory, package_directory, *user);
  return change_ids(*user);
}

}  // namespace scd
