/*
 * Works out the manager's address once, in open, and keeps it beside an unconnected datagram
 * socket. Each send names that address again, so a manager that is not listening shows as the
 * errno of a send, not of open.
 */
#include "platform/service_notifier.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace scd {

ServiceNotifier::~ServiceNotifier() {
  if (fd_ >= 0) close(fd_);
}

int ServiceNotifier::open(const char* socket_name) {
  if (socket_name == nullptr || socket_name[0] == '\0') return ENOENT;
  const std::size_t length = std::strlen(socket_name);
  if ((socket_name[0] != '/' && socket_name[0] != '@') || length >= sizeof address_.sun_path) return EINVAL;
  address_.sun_family = AF_UNIX;
  std::memcpy(address_.sun_path, socket_name, length);
  if (socket_name[0] == '@') address_.sun_path[0] = '\0';  // the abstract namespace
  // No closing NUL is counted, since in an abstract name it would be part of the name: "@ab" gives
  // three bytes, 0, 'a', 'b'.
  address_length_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return fd_ < 0 ? errno : 0;
}

int ServiceNotifier::send(std::string_view state) const {
  if (fd_ < 0) return ENOENT;
  const auto* address = reinterpret_cast<const sockaddr*>(&address_);
  if (sendto(fd_, state.data(), state.size(), MSG_NOSIGNAL, address, address_length_) < 0) return errno;
  return 0;
}

}  // namespace scd
