/*
 * Gives each descriptor one owner that closes it, and loops over partial reads and writes until
 * the whole is done.
 */
#include "platform/linux/file_descriptor.hpp"

#include <unistd.h>

#include <cerrno>

namespace scd {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int FileDescriptor::close() {
  const int fd = fd_;
  // Forgotten even if the close fails: Linux has freed the number by then, and a second close
  // could hit a file opened since.
  fd_ = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

int write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // Nothing taken and no errno: trying again could loop forever.
    if (written == 0) return EIO;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int read_all(int fd, void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, static_cast<char*>(buffer) + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // End of file is no failure; the caller sees it by got below size.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace scd
