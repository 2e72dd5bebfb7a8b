#pragma once
// An open file descriptor owned by one object, and whole reads and writes on
// one, each again after an interrupted call:
//
//   FileDescriptor file(open(path, O_RDONLY | O_CLOEXEC));
//   if (file.get() < 0) return errno;
//   std::size_t got = 0;
//   if (const int failure = read_all(file.get(), buffer, sizeof buffer, got); failure != 0) return failure;

#include <cstddef>
#include <string_view>

namespace scd {

// Moved, it passes its descriptor on and holds none; given another, it
// closes its own first.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor();

  int get() const { return fd_; }
  // Closes it now: 0, else the errno (a failed close can lose written data).
  int close();

 private:
  int fd_ = -1;  // -1: none
};

// Writes all of `content`: 0, else the errno (EIO when the file takes nothing more).
int write_all(int fd, std::string_view content);

// Reads into `buffer` until it is full or the file ends, `got` the bytes
// read: 0, else the errno.
int read_all(int fd, void* buffer, std::size_t size, std::size_t& got);

}  // namespace scd
