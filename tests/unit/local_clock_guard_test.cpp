/*
 * Checks how the zone in /etc/localtime decides whether the daemon may start. The first two tests
 * put a made-up LocalTimeFile into a simulated platform, run start_daemon or the guard alone, and
 * judge the outcome by exit status, message and log. The last test leaves the guard out and runs
 * read_local_time_file on real files and links in a temporary folder. What joins them is
 * LocalTimeFile: whether the file is present, its zone name, and either its bytes or a failure
 * with an errno.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "daemon/daemon_start.hpp"
#include "daemon/local_clock_guard.hpp"
#include "platform/linux/zoneinfo_file.hpp"
#include "platform/simulated/simulated_platform.hpp"
#include "test_support.hpp"
#include "tzif_bytes.hpp"

namespace scd {
namespace {

// Europe/Berlin's last two changes: CEST from 2037-03-29, CET from 2037-10-25
// (01:00 UT), after its local mean time.
const std::vector<unsigned char> berlin =
    test::tzif_zone({{3208}, {7200, true}, {3600}}, {{2121901200, 1}, {2140045200, 2}}, "CET-1CEST,M3.5.0,M10.5.0/3");

// Stands for a file that was read: present, no failure, errno 0. An empty zone makes it a plain
// copy, with no link to take a name from.
LocalTimeFile link_to(const std::string& zone, std::vector<unsigned char> bytes) {
  return {true, zone, {std::move(bytes), nullptr, 0}};
}

// Stands for a link whose zone name is known but whose file gave no bytes; the errno shows up in
// the expected message as text, EACCES as "(Permission denied)".
LocalTimeFile unreadable(const char* failure, int system_errno) {
  return {true, "Europe/Berlin", {{}, failure, system_errno}};
}

// Starts with the parenthesis that closes the offsets opened in each case, as in "/etc/localtime
// names Etc/GMT-1 (UTC+01:00".
const std::string keeps_utc =
    "): programs here read the kernel clock as UTC and show it in that zone, so this clock keeps UTC; the daemon will "
    "not move it, since a step would put a correct clock off by the shift twice a year; on a machine whose kernel "
    "clock keeps local time on purpose, set SCD_CLOCK_KEEPS_LOCAL_TIME=1";
// Follows a failure, where no offsets are known: there is no parenthesis to close, and the text
// says only that the clock may keep UTC.
const std::string may_keep_utc =
    ", so it may keep a zone that shows the kernel clock as UTC; the daemon will not move it, since a step would put a "
    "correct clock off by the shift twice a year; on a machine whose kernel clock keeps local time on purpose, set "
    "SCD_CLOCK_KEEPS_LOCAL_TIME=1";

// What /etc/localtime holds decides whether the daemon starts; it ends
// before it checks its right to set the clock, and never touches the clock.
TEST(LocalClockGuard, AZoneWithAnOffsetOrDaylightTimeEndsTheDaemonAtStart) {
  const TimeZoneRule rule = test::rule_of("CET-1CES,3,-1,0,7200,10,-1,0,10800,3600");
  struct Case {
    const char* what;
    LocalTimeFile local;
    const char* told;     // SCD_CLOCK_KEEPS_LOCAL_TIME, nullptr: unset
    std::string message;  // empty: it starts
  };
  // An offset no longer in force is enough to end the daemon: Abidjan's last type is at 0, but its
  // earlier one of -968 s, 16 * 60 + 8 s behind, is told as UTC-00:16:08. A file that cannot be
  // read or parsed ends it too, unless the variable is exactly 1.
  const Case cases[] = {
      {"no /etc/localtime", {}, nullptr, ""},
      {"Etc/UTC", link_to("Etc/UTC", test::tzif_file('2', "UTC0")), nullptr, ""},
      {"a copy of UTC", link_to("", test::tzif_file('2', "UTC0")), nullptr, ""},
      {"Europe/Berlin", link_to("Europe/Berlin", berlin), nullptr,
       "/etc/localtime names Europe/Berlin (UTC+01:00, UTC+02:00 daylight time" + keeps_utc},
      {"a copy of Europe/Berlin", link_to("", berlin), nullptr,
       "/etc/localtime (UTC+01:00, UTC+02:00 daylight time" + keeps_utc},
      {"Etc/GMT-1: an offset and no changes", link_to("Etc/GMT-1", test::tzif_zone({{3600}}, {}, "<+01>-1")), nullptr,
       "/etc/localtime names Etc/GMT-1 (UTC+01:00" + keeps_utc},
      {"UTC now, local mean time before",
       link_to("Africa/Abidjan", test::tzif_zone({{-968}, {0}}, {{-1830383032, 1}}, "GMT0")), nullptr,
       "/etc/localtime names Africa/Abidjan (UTC-00:16:08" + keeps_utc},
      {"daylight time at offset 0",
       link_to("Africa/Casablanca", test::tzif_zone(test::casablanca_types, {{test::ramadan_starts, 1}}, "<+01>-1")),
       nullptr, "/etc/localtime names Africa/Casablanca (UTC+01:00, UTC+00:00 daylight time" + keeps_utc},
      {"unreadable", unreadable("its file cannot be opened", EACCES), nullptr,
       "/etc/localtime names Europe/Berlin but its file cannot be opened (Permission denied)" + may_keep_utc},
      {"a link to no file", unreadable("its link leads to no file", ENOENT), nullptr,
       "/etc/localtime names Europe/Berlin but its link leads to no file (No such file or directory)" + may_keep_utc},
      {"no zone file", link_to("", {'n', 'o', 'n', 'e'}), nullptr,
       "/etc/localtime but it is no zone file the daemon can read" + may_keep_utc},
      {"a zone file without local times", link_to("", test::tzif_zone({}, {}, "")), nullptr,
       "/etc/localtime but it is no zone file the daemon can read" + may_keep_utc},
      {"Europe/Berlin, told the clock keeps local time", link_to("Europe/Berlin", berlin), "1", ""},
      {"unreadable, told the clock keeps local time", unreadable("its file cannot be opened", EACCES), "1", ""},
      {"told anything but 1", link_to("Europe/Berlin", berlin), "yes",
       "/etc/localtime names Europe/Berlin (UTC+01:00, UTC+02:00 daylight time" + keeps_utc},
  };
  for (const Case& c : cases) {
    // A new platform for each case keeps one case's variable and recorded settings out of the
    // next.
    SimulatedPlatform platform(test::at(2026, 12, 20, 12, 0, 0));
    platform.put_local_time_file(c.local);
    if (c.told != nullptr) platform.set_environment(clock_keeps_local_time_variable, c.told);
    platform.fail_settable_check_with(EPERM);  // reached only when the guard lets the daemon start
    const auto end = test::end_of([&] { start_daemon(schedule_of(rule), platform); });
    ASSERT_TRUE(end) << c.what;
    if (c.message.empty()) {
      // Status 11 comes from the EPERM planted above, so it shows that the start went on past the
      // guard.
      EXPECT_EQ(end->exit_status(), 11) << c.what;
    } else {
      EXPECT_EQ(end->exit_status(), 2) << c.what;
      EXPECT_EQ(end->message(), c.message) << c.what;
    }
    EXPECT_TRUE(platform.settings().empty()) << c.what;
  }
}

// Told otherwise, the daemon says in its log what it found and why it starts.
TEST(LocalClockGuard, StartingAgainstTheZoneIsLogged) {
  SimulatedPlatform platform(test::at(2026, 12, 20, 12, 0, 0));
  platform.put_local_time_file(link_to("Europe/Berlin", berlin));
  platform.set_environment(clock_keeps_local_time_variable, "1");
  refuse_clock_that_keeps_utc(platform, platform, platform);
  // An ASSERT, since the checks below index the first line, which an empty log does not have.
  ASSERT_EQ(platform.log().size(), 1U);
  EXPECT_NE(platform.log()[0].find("/etc/localtime names Europe/Berlin (UTC+01:00, UTC+02:00 daylight time)"),
            std::string::npos)
      << platform.log()[0];
  EXPECT_NE(platform.log()[0].find("started all the same, since SCD_CLOCK_KEEPS_LOCAL_TIME=1"), std::string::npos)
      << platform.log()[0];
}

// /etc/localtime as the Linux platform reads it, in a folder of crafted
// files: the zone its link names, and the bytes behind the link.
TEST(LocalClockGuard, TheLocalTimeFileIsReadThroughItsLink) {
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/scd-localtime-XXXXXX";
  // mkdtemp writes the folder's final name over the X's, so pattern must be a writable array and
  // root is taken from it only afterwards.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  test::write_file(root / "usr/share/zoneinfo/Europe/Berlin", berlin);
  test::write_file(root / "copy", berlin);
  test::write_file(root / "srv/zone", berlin);
  fs::create_directories(root / "etc");
  // Relative targets are resolved from the link's own folder, so "../usr" leads to usr under root,
  // not to the machine's own. Nowhere is never written, and Europe is the folder that holds
  // Berlin.
  fs::create_symlink("../usr/share/zoneinfo/Europe/Berlin", root / "etc/relative");
  fs::create_symlink(root / "srv/zone", root / "etc/elsewhere");
  fs::create_symlink("../usr/share/zoneinfo/Nowhere", root / "etc/dangling");
  fs::create_symlink("../usr/share/zoneinfo/Europe", root / "etc/directory");
  struct Case {
    const char* path;
    bool present;
    std::string zone_name;
    const char* failure;  // nullptr: the bytes are Berlin's
    int system_errno;
  };
  // The expected name is what follows "zoneinfo/" in the link's target; a target without that
  // part, as srv/zone, is named by its whole path. The name is kept even when the file behind the
  // link cannot be read.
  const Case cases[] = {
      {"etc/none", false, "", nullptr, 0},
      {"etc/relative", true, "Europe/Berlin", nullptr, 0},
      {"copy", true, "", nullptr, 0},
      {"etc/elsewhere", true, (root / "srv/zone").string(), nullptr, 0},
      {"etc/dangling", true, "Nowhere", "its link leads to no file", ENOENT},
      {"etc/directory", true, "Europe", "its file is not a regular file", 0},
  };
  for (const Case& c : cases) {
    const LocalTimeFile local = read_local_time_file((root / c.path).c_str());
    EXPECT_EQ(local.present, c.present) << c.path;
    EXPECT_EQ(local.zone_name, c.zone_name) << c.path;
    if (!c.present) continue;
    if (c.failure == nullptr) {
      // The message is built only when the check fails, that is when failure is not null, so a
      // null pointer is never streamed.
      EXPECT_EQ(local.file.failure, nullptr) << c.path << ": " << local.file.failure;
      EXPECT_EQ(local.file.bytes, berlin) << c.path;
    } else {
      EXPECT_STREQ(local.file.failure, c.failure) << c.path;
      EXPECT_EQ(local.file.system_errno, c.system_errno) << c.path;
    }
  }
  // The loop uses EXPECT only, so a failed case still gets here and the folder is removed.
  fs::remove_all(root);
}

}  // namespace
}  // namespace scd
