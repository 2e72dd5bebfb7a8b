// Where the operator's log lines go on Linux: the journal, syslog or
// standard error (LogSinks).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "datagram_listener.hpp"
#include "platform/linux/linux_platform.hpp"

namespace scd {
namespace {

using test::Listener;

// Standard error is the journal only when $JOURNAL_STREAM names its very
// device and inode; else, without syslog, it gets the line without its
// priority. With syslog listening, only the journal comes before it.
TEST(LogSinks, TheJournalElseSyslogElseStandardError) {
  const std::filesystem::path directory = std::filesystem::temp_directory_path();
  const std::string stream = (directory / ("scd-journal-" + std::to_string(getpid()))).string();
  const std::string other = stream + "-other";
  std::ofstream(other) << "";
  struct stat other_status {};
  ASSERT_EQ(stat(other.c_str(), &other_status), 0);

  const int saved = dup(STDERR_FILENO);
  struct Case {
    const char* what;
    bool names_stream;  // JOURNAL_STREAM names the file standard error goes to
    const char* value;  // else this value, or nullptr for none
    bool syslog;        // something listens on the syslog socket
    const char* on_standard_error;
    bool on_syslog;
  };
  const std::string other_value = std::to_string(other_status.st_dev) + ":" + std::to_string(other_status.st_ino);
  const Case cases[] = {
      {"the journal", true, nullptr, false, "<6>step: a line\n", false},
      {"another file", false, other_value.c_str(), false, "step: a line\n", false},
      {"no JOURNAL_STREAM", false, nullptr, false, "step: a line\n", false},
      {"malformed", false, "12x:34", false, "step: a line\n", false},
      {"the journal beside syslog", true, nullptr, true, "<6>step: a line\n", false},
      {"syslog", false, nullptr, true, "", true},
  };
  const std::string syslog_path = stream + "-syslog";
  const std::string expected_datagram = "<30>seasonal-clock-daemon[" + std::to_string(getpid()) + "]: step: a line";
  for (const Case& c : cases) {
    const int fd = open(stream.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    struct stat status {};
    ASSERT_EQ(fstat(fd, &status), 0);
    const std::string value = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    if (c.names_stream) {
      setenv("JOURNAL_STREAM", value.c_str(), 1);
    } else if (c.value != nullptr) {
      setenv("JOURNAL_STREAM", c.value, 1);
    } else {
      unsetenv("JOURNAL_STREAM");
    }
    dup2(fd, STDERR_FILENO);
    close(fd);
    unlink(syslog_path.c_str());
    std::optional<Listener> syslog;
    if (c.syslog) syslog.emplace(syslog_path);
    {
      LinuxPlatform platform(DevicePaths{"/nonexistent/rtc", syslog_path.c_str()});
      platform.log_line("<6>step: a line");
    }
    dup2(saved, STDERR_FILENO);
    std::ifstream written(stream);
    const std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, c.on_standard_error) << c.what;
    if (syslog) {
      EXPECT_EQ(syslog->receive(), c.on_syslog ? expected_datagram : "(nothing)") << c.what;
    }
  }
  unlink(syslog_path.c_str());
  close(saved);
  unsetenv("JOURNAL_STREAM");
  std::filesystem::remove(stream);
  std::filesystem::remove(other);
}

// On a terminal, without the journal or syslog, the daemon stays silent.
TEST(LogSinks, NothingOnATerminal) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0) << std::strerror(errno);
  ASSERT_EQ(fcntl(terminal, F_SETFL, O_NONBLOCK), 0);  // the reading below must not wait
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(screen, 0) << std::strerror(errno);
  const int saved = dup(STDERR_FILENO);
  unsetenv("JOURNAL_STREAM");
  dup2(screen, STDERR_FILENO);
  {
    LinuxPlatform platform(DevicePaths{"/nonexistent/rtc", "/nonexistent/log"});
    platform.log_line("<6>step: a line");
  }
  dup2(saved, STDERR_FILENO);
  close(saved);
  char shown[64];
  EXPECT_LT(read(terminal, shown, sizeof shown), 1);
  close(screen);
  close(terminal);
}

}  // namespace
}  // namespace scd
