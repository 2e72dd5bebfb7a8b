#include "platform/linux/service_notifier.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

namespace scd {

int ServiceNotifier::open(const char* socket_name) {
  if (socket_name == nullptr || socket_name[0] == '\0') return ENOENT;
  const std::size_t length = std::strlen(socket_name);
  sockaddr_un address{};
  if ((socket_name[0] != '/' && socket_name[0] != '@') || length >= sizeof address.sun_path) return EINVAL;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket_name, length);
  if (socket_name[0] == '@') address.sun_path[0] = '\0';  // the abstract namespace
  const auto address_length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
  // Connected now, before the system-call filter: it then lets the daemon
  // send on this socket only to the address it is connected to.
  FileDescriptor socket_fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (socket_fd.get() < 0) return errno;
  if (connect(socket_fd.get(), reinterpret_cast<const sockaddr*>(&address), address_length) != 0) return errno;
  fd_ = std::move(socket_fd);
  return 0;
}

int ServiceNotifier::send(std::string_view state) const {
  if (fd_.get() < 0) return ENOENT;
  if (::send(fd_.get(), state.data(), state.size(), MSG_NOSIGNAL) < 0) return errno;
  return 0;
}

}  // namespace scd
