#include "platform/confinement/file_confinement.hpp"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/linux/file_descriptor.hpp"

namespace scd {

namespace {
// The rights of later ABIs, which older headers (Debian 12's) do not name.
constexpr std::uint64_t access_fs_truncate = std::uint64_t{1} << 14;   // ABI 3
constexpr std::uint64_t access_fs_ioctl_dev = std::uint64_t{1} << 15;  // ABI 5

constexpr std::uint64_t access_fs_of_abi_1 =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
    LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
    LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
    LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
    LANDLOCK_ACCESS_FS_MAKE_SYM;

// Every right of the file system this kernel's ABI governs: all are
// refused but where a rule grants them.
std::uint64_t handled_rights(long abi) {
  std::uint64_t rights = access_fs_of_abi_1;
  if (abi >= 2) rights |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) rights |= access_fs_truncate;
  if (abi >= 5) rights |= access_fs_ioctl_dev;
  return rights;
}

constexpr std::uint64_t zoneinfo_rights = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
// The record's replacement: its ".new" file made (O_TRUNC), written, renamed
// over the record; a record set aside by a rename in the same directory.
constexpr std::uint64_t state_rights = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                                       LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                                       LANDLOCK_ACCESS_FS_MAKE_REG | access_fs_truncate;
constexpr std::uint64_t rtc_rights = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE | access_fs_ioctl_dev;

// Grants `rights` (those the ruleset governs) beneath the file open at `fd`.
int add_rule(int ruleset, int fd, std::uint64_t rights, std::uint64_t handled) {
  landlock_path_beneath_attr beneath{};
  beneath.allowed_access = rights & handled;
  beneath.parent_fd = fd;
  if (syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) != 0) return errno;
  return 0;
}

// The same for a path; a path that is not there needs no rule.
int add_rule_at(int ruleset, const char* path, int flags, std::uint64_t rights, std::uint64_t handled) {
  if (path == nullptr) return 0;
  const FileDescriptor beneath(open(path, O_PATH | O_CLOEXEC | flags));
  if (beneath.get() < 0) return errno == ENOENT ? 0 : errno;
  return add_rule(ruleset, beneath.get(), rights, handled);
}

int add_rules(int ruleset, const ConfinedFiles& files, std::uint64_t handled) {
  if (files.state_directory_fd >= 0) {
    if (const int failure = add_rule(ruleset, files.state_directory_fd, state_rights, handled); failure != 0) {
      return failure;
    }
  }
  if (const int failure = add_rule_at(ruleset, files.zoneinfo_directory, O_DIRECTORY, zoneinfo_rights, handled);
      failure != 0) {
    return failure;
  }
  if (const int failure = add_rule_at(ruleset, files.local_time, 0, LANDLOCK_ACCESS_FS_READ_FILE, handled);
      failure != 0) {
    return failure;
  }
  if (const int failure = add_rule_at(ruleset, files.boot_id, 0, LANDLOCK_ACCESS_FS_READ_FILE, handled); failure != 0) {
    return failure;
  }
  return add_rule_at(ruleset, files.rtc_path, 0, rtc_rights, handled);
}
}  // namespace

int restrict_files(const ConfinedFiles& files) {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 0) return errno;
  landlock_ruleset_attr attributes{};
  attributes.handled_access_fs = handled_rights(abi);
  const FileDescriptor ruleset(
      static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, std::uint32_t{0})));
  if (ruleset.get() < 0) return errno;
  if (const int failure = add_rules(ruleset.get(), files, attributes.handled_access_fs); failure != 0) return failure;
  if (syscall(SYS_landlock_restrict_self, ruleset.get(), std::uint32_t{0}) != 0) return errno;
  return 0;
}

}  // namespace scd
