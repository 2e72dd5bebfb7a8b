#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/zoneinfo_file.hpp"
#include "tzif_bytes.hpp"

namespace scd {
namespace {

namespace fs = std::filesystem;

constexpr BeneathBy both_ways[] = {BeneathBy::kernel, BeneathBy::walk};

const char* way_name(BeneathBy by) { return by == BeneathBy::kernel ? "openat2" : "the walk"; }

// A zoneinfo directory of crafted files and links, with files beside it
// (outside) that some of the links lead to.
class ZoneinfoFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/scd-beneath-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    zoneinfo_ = root_ / "zoneinfo";
    test::write_file(root_ / "outside" / "Zone", outside_);
    test::write_file(zoneinfo_ / "Good" / "Zone", inside_);
    fs::create_directories(zoneinfo_ / "Dir");
  }
  void TearDown() override { fs::remove_all(root_); }

  void link(const std::string& target, const std::string& name) const { fs::create_symlink(target, zoneinfo_ / name); }
  ZoneFile read(BeneathBy by, const std::string& name) const {
    return read_zoneinfo_file_by(by, zoneinfo_.c_str(), name);
  }

  fs::path root_;
  fs::path zoneinfo_;
  const std::vector<unsigned char> inside_ = test::tzif_file('2', "CET-1CEST,M3.5.0,M10.5.0/3");
  const std::vector<unsigned char> outside_ = test::tzif_file('2', "EST5EDT,M3.2.0,M11.1.0");
};

// Links that stay inside the directory lead to their file, however they get
// there; any that leads out of it, or is absolute, is refused, both by the
// kernel's lookup and by the walk.
TEST_F(ZoneinfoFile, LinksAreFollowedOnlyWhileTheyStayInside) {
  link("Good", "Linked");
  link("../Good/Zone", "Good/Same");
  link("Good/Same", "Chain");
  link("Dir/../Good/./Zone", "Around");
  link("Linked/", "Directory");
  link("../outside/Zone", "Escape");
  link("../../outside/Zone", "Good/Escape");
  link("../outside", "Away");
  link((root_ / "outside" / "Zone").string(), "Absolute");
  link((zoneinfo_ / "Good" / "Zone").string(), "Absolute_Inside");
  link("Nowhere", "Dangling");
  link("Loop", "Loop");
  struct Case {
    const char* name;
    const char* failure;  // nullptr: the file of Good/Zone
  };
  const char* const outside = "its file lies outside the zoneinfo directory";
  const Case cases[] = {
      {"Good/Zone", nullptr},
      {"Linked/Zone", nullptr},
      {"Good/Same", nullptr},
      {"Chain", nullptr},
      {"Around", nullptr},
      {"Escape", outside},
      {"Good/Escape", outside},
      {"Away/Zone", outside},
      {"Absolute", outside},
      {"Absolute_Inside", outside},  // the tz database's own links are relative
      {"Dangling", "unknown zone"},
      {"Good/Zone/More", "unknown zone"},
      {"Loop", "its file cannot be found"},
      {"Dir", "its file is not a regular file"},
      {"Directory", "its file is not a regular file"},
  };
  for (const BeneathBy by : both_ways) {
    for (const Case& c : cases) {
      const ZoneFile file = read(by, c.name);
      const std::string what = std::string(c.name) + " by " + way_name(by);
      if (c.failure == nullptr) {
        EXPECT_EQ(file.failure, nullptr) << what << ": " << file.failure;
        EXPECT_EQ(file.bytes, inside_) << what;
      } else {
        ASSERT_NE(file.failure, nullptr) << what;
        EXPECT_STREQ(file.failure, c.failure) << what;
        EXPECT_TRUE(file.bytes.empty()) << what;
      }
    }
  }
  // An absolute name inside the directory is opened beneath it as well.
  const ZoneFile absolute = read_zoneinfo_file(zoneinfo_.c_str(), (zoneinfo_ / "Chain").string());
  EXPECT_EQ(absolute.failure, nullptr);
  EXPECT_EQ(absolute.bytes, inside_);
}

// A directory that others may write, where one of them swaps, again and
// again, a directory of the zone's with a link to a directory outside, and
// the zone's file with a link to a file outside: whatever the moment, what
// is read is the zone's own file or nothing, never the file outside.
TEST_F(ZoneinfoFile, ARenameRaceNeverYieldsAFileOutside) {
  test::write_file(zoneinfo_ / "Swap" / "Zone", inside_);
  link("../outside", "Swap_Other");
  fs::create_symlink("../../outside/Zone", zoneinfo_ / "Swap" / "Zone_Other");
  const std::string swap = (zoneinfo_ / "Swap").string();
  const std::string swap_other = (zoneinfo_ / "Swap_Other").string();
  ASSERT_EQ(renameat2(AT_FDCWD, swap.c_str(), AT_FDCWD, swap_other.c_str(), RENAME_EXCHANGE), 0)
      << "the file system must exchange names (RENAME_EXCHANGE)";
  ASSERT_EQ(renameat2(AT_FDCWD, swap.c_str(), AT_FDCWD, swap_other.c_str(), RENAME_EXCHANGE), 0);

  unsigned turn = 0;  // the real directory stands at Swap_Other after an odd number of exchanges
  for (const BeneathBy by : both_ways) {
    std::atomic<bool> done{false};
    std::thread swapper([&] {
      for (; !done.load(std::memory_order_relaxed); ++turn) {
        renameat2(AT_FDCWD, swap.c_str(), AT_FDCWD, swap_other.c_str(), RENAME_EXCHANGE);
        // The file's pair lies in the real directory, wherever that stands now.
        const std::string& in = turn % 2 == 0 ? swap_other : swap;
        renameat2(AT_FDCWD, (in + "/Zone").c_str(), AT_FDCWD, (in + "/Zone_Other").c_str(), RENAME_EXCHANGE);
      }
    });
    int inside = 0;
    int outside = 0;
    int refused = 0;
    for (int attempt = 0; attempt < 3000; ++attempt) {
      const ZoneFile read_file = read(by, "Swap/Zone");
      if (read_file.bytes == outside_) {
        ++outside;
      } else if (read_file.bytes == inside_) {
        ++inside;
      } else {
        ++refused;
      }
    }
    done = true;
    swapper.join();
    EXPECT_EQ(outside, 0) << way_name(by);
    std::printf("the rename race, by %s: %d of 3000 reads inside, %d refused, %d outside\n", way_name(by), inside,
                refused, outside);
  }
}

}  // namespace
}  // namespace scd
