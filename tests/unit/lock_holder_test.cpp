/*
 * Feeds single lines in the format of /proc/locks to flock_holder_in_line and compares the pid it
 * returns, or nullopt where the line names no holder.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/linux/lock_holder.hpp"

namespace scd {
namespace {

// The state directory is device fe:00, inode 10953846: only a flock on it
// names its holder.
TEST(LockHolder, OnlyAFlockOnTheFileNamesItsHolder) {
  struct Case {
    const char* line;
    std::optional<std::int64_t> pid;
  };
  // Inode 109538460 begins with the wanted digits and is still refused, so the field must match
  // whole. A pid of -1 is a number and is returned as it stands, while "x" gives nullopt.
  const Case cases[] = {
      {"1: FLOCK  ADVISORY  WRITE 4685 fe:00:10953846 0 EOF", 4685},
      {"12: FLOCK  ADVISORY  WRITE 4685 fe:00:10953846 0 EOF", 4685},
      {"1: POSIX  ADVISORY  WRITE 4685 fe:00:10953846 0 EOF", std::nullopt},
      {"1: FLOCK  ADVISORY  WRITE 4685 fe:01:10953846 0 EOF", std::nullopt},
      {"1: FLOCK  ADVISORY  WRITE 4685 fe:00:10953847 0 EOF", std::nullopt},
      {"1: FLOCK  ADVISORY  WRITE 4685 fe:00:109538460 0 EOF", std::nullopt},
      {"1: FLOCK  ADVISORY  WRITE -1 fe:00:10953846 0 EOF", -1},
      {"1: FLOCK  ADVISORY  WRITE x fe:00:10953846 0 EOF", std::nullopt},
      {"1: FLOCK  ADVISORY  WRITE 4685 fe00:10953846 0 EOF", std::nullopt},
      {"1: FLOCK", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flock_holder_in_line(c.line, 0xfe, 0, 10953846), c.pid) << c.line;
  }
}

}  // namespace
}  // namespace scd
