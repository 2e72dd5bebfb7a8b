#pragma once
// Who holds the lock on a file, as /proc/locks says: one line per lock,
//
//   1: FLOCK  ADVISORY  WRITE 4685 fe:00:10953846 0 EOF
//      kind             mode  pid  device (major:minor, hex):inode
//
// and the process's user, the owner of its /proc/PID.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace scd {

// The pid of the line's lock when it is a flock on the file (`major`,
// `minor`, `inode`), else nothing.
std::optional<std::int64_t> flock_holder_in_line(std::string_view line, unsigned major, unsigned minor,
                                                 std::uint64_t inode);

struct LockHolder {
  std::int64_t pid = 0;  // 0: not known
  std::uint32_t user = 0;
};

// The process that holds a flock on the file open at `fd`.
LockHolder flock_holder_of(int fd);

}  // namespace scd
