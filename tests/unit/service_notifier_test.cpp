// The datagrams to the service manager's socket ($NOTIFY_SOCKET).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <string>

#include "datagram_listener.hpp"
#include "platform/linux/service_notifier.hpp"

namespace scd {
namespace {

using test::Listener;

TEST(ServiceNotifier, SendsOneDatagramToThePathOrTheAbstractSocket) {
  // The process id keeps test runs going on at the same time from sharing a socket name.
  const std::string path = "/tmp/scd-notify-" + std::to_string(getpid());
  const std::string abstract = "@scd-notify-" + std::to_string(getpid());
  for (const std::string& name : {path, abstract}) {
    // A socket file left at the path would make binding to it fail.
    unlink(path.c_str());
    const Listener listener(name);
    ServiceNotifier notifier;
    ASSERT_EQ(notifier.open(name.c_str()), 0) << name;
    EXPECT_EQ(notifier.send("READY=1\nSTATUS=next: the start of daylight time at 2027-03-28 02:00:00"), 0);
    EXPECT_EQ(listener.receive(), "READY=1\nSTATUS=next: the start of daylight time at 2027-03-28 02:00:00") << name;
  }
  unlink(path.c_str());

  // Null and empty names count as no socket at all, and sending without one gives the same ENOENT.
  // A name starting with neither / nor @ is EINVAL instead.
  ServiceNotifier none;
  EXPECT_EQ(none.open(nullptr), ENOENT);
  EXPECT_EQ(none.open(""), ENOENT);
  EXPECT_EQ(none.send("READY=1"), ENOENT);
  ServiceNotifier relative;
  EXPECT_EQ(relative.open("run/notify"), EINVAL);
}

}  // namespace
}  // namespace scd
