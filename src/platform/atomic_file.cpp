/*
 * Replaces a file so that its name leads to either the old content or the new, and reads a file
 * back up to a size limit. New content goes into a sibling file, which is synced and closed before
 * a rename puts it over the name; the directory is synced last. Both functions work from an open
 * directory and return 0 or an errno.
 */
#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace scd {

namespace {
// Closes the descriptor it holds, also when a hook unwinds past it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // The descriptor is given up before the close, so the destructor cannot close the same number
  // again.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write may take only part: with 4 of 10 bytes written, the next round offers the other 6.
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

void reached(const AtomicWriteHook& after_step, AtomicWriteStep step) {
  if (after_step) after_step(step);
}
}  // namespace

int replace_file_atomically(int directory_fd, const char* name, std::string_view content,
                            const AtomicWriteHook& after_step) {
  const std::string temporary = std::string(name) + ".new";
  FileDescriptor file(
      openat(directory_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (file.get() < 0) return errno;
  reached(after_step, AtomicWriteStep::created);
  if (const int failure = write_all(file.get(), content); failure != 0) return failure;
  reached(after_step, AtomicWriteStep::written);
  // Must come before the rename, or a crash could leave the name on a file whose data never
  // reached the disk.
  if (fsync(file.get()) != 0) return errno;
  if (const int failure = file.close(); failure != 0) return failure;
  reached(after_step, AtomicWriteStep::synced);
  if (renameat(directory_fd, temporary.c_str(), directory_fd, name) != 0) return errno;
  reached(after_step, AtomicWriteStep::renamed);
  // Makes the rename itself durable; on failure here the name already leads to the new content.
  if (fsync(directory_fd) != 0) return errno;
  reached(after_step, AtomicWriteStep::directory_synced);
  return 0;
}

int read_small_file(int directory_fd, const char* name, std::size_t largest, std::string& content) {
  // O_NONBLOCK keeps a FIFO from stalling the open before the type check below.
  FileDescriptor file(openat(directory_fd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return errno;
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return EINVAL;
  if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > largest) return EFBIG;
  content.assign(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  while (got < content.size()) {
    const ssize_t n = ::read(file.get(), content.data() + got, content.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // The file shrank after fstat; the resize drops the unfilled zero bytes.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  content.resize(got);
  return 0;
}

}  // namespace scd
