/*
 * Finds the process that holds a flock on an open file by matching the file's device and inode,
 * taken from fstat, against the lines of /proc/locks. Each line is cut into words from the left
 * and gives a pid only when its kind, device and inode all agree. The user is then the owner of
 * that pid's directory in /proc. A failure at any step gives a holder with pid 0.
 */
#include "platform/linux/lock_holder.hpp"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace scd {

namespace {
// The next word of `line`, which loses it and the blanks before it.
std::string_view next_word(std::string_view& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return line = {};
  line.remove_prefix(start);
  // For a last word with no blank after it find gives npos, the largest size, so the minimum takes
  // the rest of the line.
  const std::size_t end = std::min(line.find(' '), line.size());
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  return word;
}

template <typename Number>
bool number_of(std::string_view text, Number& value, int base) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The number must use up the whole text: "4685x" is refused, although from_chars reads 4685 from
  // it.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}
}  // namespace

// line = number ":" kind ["->"] advisory mode pid major ":" minor ":" inode start end
std::optional<std::int64_t> flock_holder_in_line(std::string_view line, unsigned major, unsigned minor,
                                                 std::uint64_t inode) {
  next_word(line);
  if (next_word(line) != "FLOCK") return std::nullopt;
  next_word(line);
  next_word(line);
  std::int64_t pid = 0;
  if (!number_of(next_word(line), pid, 10)) return std::nullopt;
  std::string_view device = next_word(line);
  unsigned found_major = 0;
  unsigned found_minor = 0;
  std::uint64_t found_inode = 0;
  const std::size_t first = device.find(':');
  // Without a first ':' this search starts at npos + 1, which wraps to 0, and finds none either;
  // the check below covers both.
  const std::size_t second = device.find(':', first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  // The device numbers are hexadecimal and the inode decimal: fe:00:10953846 gives 254, 0 and
  // 10953846.
  if (!number_of(device.substr(0, first), found_major, 16) ||
      !number_of(device.substr(first + 1, second - first - 1), found_minor, 16) ||
      !number_of(device.substr(second + 1), found_inode, 10)) {
    return std::nullopt;
  }
  if (found_major != major || found_minor != minor || found_inode != inode) return std::nullopt;
  return pid;
}

LockHolder flock_holder_of(int fd) {
  struct stat file {};
  if (fstat(fd, &file) != 0) return {};
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return {};
  LockHolder holder;
  char line[256];
  // A matching line whose pid is 0 leaves the search running, since 0 stands for no holder.
  while (holder.pid == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
    std::string_view text(line, std::strcspn(line, "\n"));
    if (const auto pid = flock_holder_in_line(text, major(file.st_dev), minor(file.st_dev), file.st_ino); pid) {
      holder.pid = *pid;
    }
  }
  std::fclose(locks);
  struct stat process {};
  const std::string directory = "/proc/" + std::to_string(holder.pid);
  if (holder.pid == 0 || stat(directory.c_str(), &process) != 0) return {};  // gone since, or not ours to see
  holder.user = process.st_uid;
  return holder;
}

}  // namespace scd
