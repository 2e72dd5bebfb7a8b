// The owner of a descriptor: moved, it passes the descriptor on; given
// another, it closes its own; at its end, it closes what it holds.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/linux/file_descriptor.hpp"

namespace scd {
namespace {

bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(FileDescriptor, MovedPassesItOnReplacedOrEndedClosesIt) {
  const int first_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int second_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(first_fd, 0);
  ASSERT_GE(second_fd, 0);
  {
    FileDescriptor first(first_fd);
    FileDescriptor taker(std::move(first));
    EXPECT_EQ(first.get(), -1);  // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(taker.get(), first_fd);
    EXPECT_TRUE(is_open(first_fd));

    taker = FileDescriptor(second_fd);
    EXPECT_FALSE(is_open(first_fd));
    EXPECT_EQ(taker.get(), second_fd);

    FileDescriptor none;
    taker = std::move(none);
    EXPECT_FALSE(is_open(second_fd));
    EXPECT_EQ(taker.get(), -1);
  }
  const int third_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(third_fd, 0);
  { const FileDescriptor held(third_fd); }
  EXPECT_FALSE(is_open(third_fd));
}

}  // namespace
}  // namespace scd
