/*
 * Checks that the user and group ids are taken from a passwd line when its first field is exactly
 * the wanted name and both ids are plain decimal numbers that fit. Each case is one line with the
 * ids expected from it, or nullopt when the line must give none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/confinement/daemon_user.hpp"

namespace scd {
namespace {

TEST(PasswdLine, GivesTheIdsOfTheNamedUserOnly) {
  struct Case {
    std::string line;
    std::optional<UserIds> ids;
  };
  const Case cases[] = {
      {"seasonal-clock-daemon:x:101:102:seasonal-clock-daemon:/var/lib/seasonal-clock-daemon:/bin/false\n",
       UserIds{101, 102}},
      {"seasonal-clock-daemon:x:0:0::/:/bin/sh", UserIds{0, 0}},  // uid 0: refused by the caller
      {"seasonal-clock-daemon:x:4294967294:4294967294:", UserIds{4'294'967'294, 4'294'967'294}},
      {"seasonal-clock-daemon:x:4294967295:101:", std::nullopt},   // (uid_t)-1
      {"seasonal-clock-daemon:x:4294967296:101:", std::nullopt},   // would wrap to 0
      {"seasonal-clock-daemon:x:99999999999:101:", std::nullopt},  // more than ten digits
      {"seasonal-clock-daemon:x:-1:101:", std::nullopt},
      {"seasonal-clock-daemon:x::101:", std::nullopt},
      {"seasonal-clock-daemon:x:101:10a:", std::nullopt},
      {"seasonal-clock-daemon:x:101", std::nullopt},  // fewer than four fields
      {"seasonal-clock-daemon-2:x:101:101:", std::nullopt},
      {"seasonal-clock:x:101:101:", std::nullopt},
      {"root:x:0:0:seasonal-clock-daemon:x:101:101:", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<UserIds> ids = ids_in_passwd_line(c.line, "seasonal-clock-daemon");
    // Stops at the first case where one side has ids and the other has none, so c.ids holds a
    // value whenever the block below reads it.
    ASSERT_EQ(ids.has_value(), c.ids.has_value()) << c.line;
    if (ids) {
      EXPECT_EQ(ids->uid, c.ids->uid) << c.line;
      EXPECT_EQ(ids->gid, c.ids->gid) << c.line;
    }
  }
}

}  // namespace
}  // namespace scd
