#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/linux_platform.hpp"

namespace scd {
namespace {

// On the kernel of the machine that runs the tests, whose clock nobody sets
// here: the wait ends as reached, also where it checks the clocks after the
// timer ends (a wait that saw a setting where there is none would drop its
// step). Settings of the clock are tried in the virtual machine of tests/vm.
TEST(LinuxPlatformWait, EndsAsReachedWhenNobodySetsTheClock) {
  struct Case {
    const char* what;
    std::int64_t deadline_ms;  // from the reading
    bool read_by_the_waiter;   // else the reading comes from another platform
  };
  const Case cases[] = {
      {"30 ms ahead", 30, true},
      {"a second past", -1000, true},
      {"30 ms ahead, no reading of its own", 30, false},
  };
  for (const Case& c : cases) {
    LinuxPlatform waiter;
    LinuxPlatform reader;
    WallTime now{};
    ASSERT_EQ((c.read_by_the_waiter ? waiter : reader).read_clock(now), 0) << c.what;
    WaitEnd end = WaitEnd::clock_set;
    ASSERT_EQ(waiter.wait_for_clock(now + std::chrono::milliseconds{c.deadline_ms}, end), 0) << c.what;
    EXPECT_EQ(end, WaitEnd::reached) << c.what;
    WallTime after{};
    ASSERT_EQ(reader.read_clock(after), 0) << c.what;
    const WallTime deadline = now + std::chrono::milliseconds{c.deadline_ms};
    EXPECT_TRUE(after.seconds > deadline.seconds ||
                (after.seconds == deadline.seconds && after.nanoseconds >= deadline.nanoseconds))
        << c.what << ": the wait ended before the clock read its deadline";
  }
}

// A zone file followed in a directory of this machine (no clock is set):
// what is done to the directory after the watch began and before the wait
// (a change made during the sleep is the process and VM tests'), and how
// the wait ends. A change of the file ends it at once, long before its
// deadline (a minute away, so that no load makes it look reached); another
// file's does not end a wait of a second. A link is followed to its file.
TEST(LinuxPlatformWait, EndsWhenTheFollowedZoneFileChanges) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/scd-watch-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  const auto write = [](const fs::path& path, const char* content) { std::ofstream(path) << content; };
  struct Case {
    const char* what;
    const char* followed;  // the name followed
    void (*change)(const fs::path& zoneinfo);
    WaitEnd end;
  };
  const Case cases[] = {
      {"a new file renamed over it", "Area/Zone",
       [](const fs::path& z) {
         std::ofstream(z / "Area/.Zone.new") << "new";
         fs::rename(z / "Area/.Zone.new", z / "Area/Zone");
       },
       WaitEnd::zone_replaced},
      {"written in place", "Area/Zone", [](const fs::path& z) { std::ofstream(z / "Area/Zone") << "rewritten"; },
       WaitEnd::zone_replaced},
      {"removed", "Area/Zone", [](const fs::path& z) { fs::remove(z / "Area/Zone"); }, WaitEnd::zone_replaced},
      {"another file of its directory", "Area/Zone", [](const fs::path& z) { std::ofstream(z / "Area/Other") << "x"; },
       WaitEnd::reached},
      {"the file a link leads to", "Link",
       [](const fs::path& z) {
         std::ofstream(z / "Area/.Zone.new") << "new";
         fs::rename(z / "Area/.Zone.new", z / "Area/Zone");
       },
       WaitEnd::zone_replaced},
  };
  for (const Case& c : cases) {
    const fs::path zoneinfo = root / c.what;
    fs::create_directories(zoneinfo / "Area");
    write(zoneinfo / "Area/Zone", "old");
    fs::create_symlink("Area/Zone", zoneinfo / "Link");
    LinuxPlatform platform;
    ASSERT_EQ(platform.watch_zone_file(zoneinfo.c_str(), c.followed), 0) << c.what;
    WallTime now{};
    ASSERT_EQ(platform.read_clock(now), 0);
    c.change(zoneinfo);
    WaitEnd end = WaitEnd::clock_set;
    const int failure =
        platform.wait_for_clock(now + std::chrono::milliseconds{c.end == WaitEnd::reached ? 1000 : 60'000}, end);
    EXPECT_EQ(failure, 0) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace scd
