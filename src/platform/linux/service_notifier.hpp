#pragma once
// Telling the service manager how the daemon is doing, as systemd's
// Type=notify expects: one datagram of "KEY=value" lines to the AF_UNIX
// socket named by $NOTIFY_SOCKET (a path, or "@name" for the abstract
// namespace), for example
//
//   READY=1
//   STATUS=next: the end of daylight time at 2026-10-25 03:00:00
//
// Without $NOTIFY_SOCKET nothing is sent.

#include <string_view>

#include <sys/socket.h>
#include <sys/un.h>

#include "platform/linux/file_descriptor.hpp"

namespace scd {

class ServiceNotifier {
 public:
  ServiceNotifier() = default;
  ServiceNotifier(const ServiceNotifier&) = delete;
  ServiceNotifier& operator=(const ServiceNotifier&) = delete;
  ServiceNotifier(ServiceNotifier&&) = delete;
  ServiceNotifier& operator=(ServiceNotifier&&) = delete;
  ~ServiceNotifier() = default;

  // Opens a socket connected to `socket_name` ($NOTIFY_SOCKET); 0, ENOENT
  // when there is none to tell, or the errno.
  int open(const char* socket_name);
  // One datagram; 0 or the errno (ENOENT when not opened).
  int send(std::string_view state) const;
  int fd() const { return fd_.get(); }

 private:
  FileDescriptor fd_;
};

}  // namespace scd
