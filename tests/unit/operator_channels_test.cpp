// The two channels to the operator on Linux: datagrams to the service
// manager's socket, and log lines only when standard error is the journal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux_platform.hpp"
#include "platform/service_notifier.hpp"

namespace scd {
namespace {

// A datagram socket the test listens on, by path or in the abstract namespace.
class Listener {
 public:
  // Creates and binds the socket in one step, so a listener can receive as soon as it exists. The
  // name must be non-empty and fit in sun_path, as its bytes are copied straight in. ASSERT cannot
  // be used in a constructor, hence EXPECT.
  explicit Listener(const std::string& name) : fd_(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    // A leading zero byte is what marks an abstract name on Linux; '@' is only its printable
    // spelling.
    if (name[0] == '@') address.sun_path[0] = '\0';
    // The length counts exactly the bytes of the name. In the abstract namespace each counted byte
    // belongs to the name, so passing sizeof address would bind a different, zero-padded name.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), length), 0) << std::strerror(errno);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener() { close(fd_); }
  std::string receive() const {
    char buffer[512];
    // The test sends before it receives, so a delivered datagram is already queued. MSG_DONTWAIT
    // turns a missing one into a failed comparison instead of a hang.
    const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    return got < 0 ? std::string("(nothing)") : std::string(buffer, static_cast<std::size_t>(got));
  }

 private:
  int fd_;
};

TEST(ServiceNotifier, SendsOneDatagramToThePathOrTheAbstractSocket) {
  const std::string path = "/tmp/scd-notify-" + std::to_string(getpid());
  const std::string abstract = "@scd-notify-" + std::to_string(getpid());
  for (const std::string& name : {path, abstract}) {
    // bind fails on a path that already exists, and closing a socket leaves its file behind. An
    // abstract name needs no such cleanup, as it goes with the socket.
    unlink(path.c_str());
    const Listener listener(name);
    ServiceNotifier notifier;
    ASSERT_EQ(notifier.open(name.c_str()), 0) << name;
    EXPECT_EQ(notifier.send("READY=1\nSTATUS=next: the start of daylight time at 2027-03-28 02:00:00"), 0);
    EXPECT_EQ(listener.receive(), "READY=1\nSTATUS=next: the start of daylight time at 2027-03-28 02:00:00") << name;
  }
  unlink(path.c_str());

  // Null and empty both count as no address, and a send after such an open reports ENOENT as well.
  // A relative path is an address, but a refused one.
  ServiceNotifier none;
  EXPECT_EQ(none.open(nullptr), ENOENT);
  EXPECT_EQ(none.open(""), ENOENT);
  EXPECT_EQ(none.send("READY=1"), ENOENT);
  ServiceNotifier relative;
  EXPECT_EQ(relative.open("run/notify"), EINVAL);
}

// Standard error is the journal only when $JOURNAL_STREAM names its very
// device and inode; naming another file, or malformed, means a terminal.
TEST(JournalDetection, LogLinesReachOnlyTheJournal) {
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
    bool logged;
  };
  const std::string other_value = std::to_string(other_status.st_dev) + ":" + std::to_string(other_status.st_ino);
  const Case cases[] = {
      {"the journal", true, nullptr, true},
      {"another file", false, other_value.c_str(), false},
      {"no JOURNAL_STREAM", false, nullptr, false},
      {"malformed", false, "12x:34", false},
  };
  for (const Case& c : cases) {
    // O_TRUNC empties the file for each case, so a line logged in an earlier one cannot pass for
    // this one's.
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
    // The variable and descriptor 2 are both set before the platform is built, so it sees the case
    // whenever it looks at them.
    dup2(fd, STDERR_FILENO);
    close(fd);
    {
      LinuxPlatform platform;
      platform.log_line("<6>step: a line");
    }
    dup2(saved, STDERR_FILENO);
    std::ifstream written(stream);
    const std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, c.logged ? "<6>step: a line\n" : "") << c.what;
  }
  close(saved);
  unsetenv("JOURNAL_STREAM");
  std::filesystem::remove(stream);
  std::filesystem::remove(other);
}

}  // namespace
}  // namespace scd
