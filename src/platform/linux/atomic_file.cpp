#include "platform/linux/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/file_descriptor.hpp"

namespace scd {

namespace {
// Tells the hook, when there is one, that the replacement has passed `step`.
// A test's hook throws there to stop it as a crash would; the FileDescriptor
// still closes the file as the exception unwinds past it.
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
  if (fsync(file.get()) != 0) return errno;
  if (const int failure = file.close(); failure != 0) return failure;
  reached(after_step, AtomicWriteStep::synced);
  if (renameat(directory_fd, temporary.c_str(), directory_fd, name) != 0) return errno;
  reached(after_step, AtomicWriteStep::renamed);
  if (fsync(directory_fd) != 0) return errno;
  reached(after_step, AtomicWriteStep::directory_synced);
  return 0;
}

int read_small_file(int directory_fd, const char* name, std::size_t largest, std::string& content) {
  FileDescriptor file(openat(directory_fd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return errno;
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return EINVAL;
  if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > largest) return EFBIG;
  content.assign(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  if (const int failure = read_all(file.get(), content.data(), content.size(), got); failure != 0) return failure;
  content.resize(got);
  return 0;
}

}  // namespace scd
