/*
 * Sends each log line to one current sink and moves on down a fixed order, journal, syslog,
 * standard error, when a write fails. The choice is made once: it records which sinks are open,
 * connects the syslog socket even if the journal comes first, and stops at the first open one.
 * From then on the current sink only moves forward, so a dropped sink is not tried again, and once
 * the list is used up lines are discarded without an error.
 */
#include "platform/linux/log_sinks.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/file_descriptor.hpp"
#include "platform/linux/last_line.hpp"

namespace scd {

namespace {
constexpr int facility_daemon = 3;
constexpr int default_level = 6;  // information, for a line without a priority
constexpr std::size_t longest_line = 1024;
// A line's text is cut to this, which leaves room for the syslog prefix.
constexpr std::size_t longest_text = 960;

// The precision that "%.*s" takes must be an int, and it is needed because a string_view need not
// end in a NUL.
int clipped(std::string_view text) { return static_cast<int>(text.size() < longest_text ? text.size() : longest_text); }

// JOURNAL_STREAM = device ":" inode   (decimal), the journal's stream
bool standard_error_is(const char* stream) {
  if (stream == nullptr) return false;
  char* end = nullptr;
  // strtoull sets errno when a number overflows but does not clear it on success, so an older
  // error would otherwise look like a failure here.
  errno = 0;
  const unsigned long long device = std::strtoull(stream, &end, 10);
  if (errno != 0 || end == stream || *end != ':') return false;
  const char* inode_text = end + 1;
  const unsigned long long inode = std::strtoull(inode_text, &end, 10);
  if (errno != 0 || end == inode_text || *end != '\0') return false;
  struct stat status {};
  return fstat(STDERR_FILENO, &status) == 0 && status.st_dev == device && status.st_ino == inode;
}

// A datagram socket connected to `path`, or none when nothing listens there.
FileDescriptor connect_syslog(const char* path) {
  sockaddr_un address{};
  const std::size_t length = path == nullptr ? 0 : std::strlen(path);
  // A path as long as sun_path is refused too: the zeroed address then keeps at least one NUL
  // after the copied path, which marks its end for connect.
  if (length == 0 || length >= sizeof address.sun_path) return {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path, length);
  FileDescriptor fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return {};
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
  return fd;
}

// line = "<" digit ">" text  |  text
int level_of(std::string_view line) {
  // One digit only: "<6>step" has level 6, while "<30>step" has none and is kept whole as text.
  if (line.size() >= 3 && line[0] == '<' && line[1] >= '0' && line[1] <= '7' && line[2] == '>') return line[1] - '0';
  return -1;
}

std::string_view text_of(std::string_view line) { return level_of(line) < 0 ? line : line.substr(3); }

// The names follow the order of Sink's values. Sink::none has no name here and must not be passed.
const char* name_of(int sink_index) {
  constexpr const char* names[] = {"the journal", "syslog (/dev/log)", "standard error"};
  return names[sink_index];
}
}  // namespace

void LogSinks::choose(const char* journal_stream, const char* syslog_path) {
  if (chosen_) return;
  chosen_ = true;
  pid_ = getpid();
  journal_ = standard_error_is(journal_stream);
  const bool terminal = isatty(STDERR_FILENO) != 0;
  // isatty gives 0 for a closed descriptor as well and tells the two apart by errno, which has to
  // be read before another call can change it.
  const bool closed = !terminal && errno == EBADF;
  // The journal is left out so that, once it fails, its lines are not tried again on the same
  // descriptor under another name.
  standard_error_ = !journal_ && !terminal && !closed;
  syslog_fd_ = connect_syslog(syslog_path);
  current_ = Sink::journal;
  while (current_ != Sink::none && !open(current_)) current_ = static_cast<Sink>(static_cast<int>(current_) + 1);
}

bool LogSinks::open(Sink sink) const {
  switch (sink) {
    case Sink::journal: return journal_;
    case Sink::syslog: return syslog_fd_.get() >= 0;
    case Sink::standard_error: return standard_error_;
    case Sink::none: break;
  }
  return false;
}

int LogSinks::write_to(Sink sink, std::string_view line) const {
  std::array<char, longest_line> text{};
  const std::string_view words = text_of(line);
  int length = 0;
  switch (sink) {
    case Sink::journal: length = std::snprintf(text.data(), text.size(), "%.*s\n", clipped(line), line.data()); break;
    case Sink::syslog: {
      // Syslog's priority is facility times 8 plus level: 3 * 8 + 6 = 30 for an information line,
      // 28 for a warning of level 4.
      const int level = level_of(line) < 0 ? default_level : level_of(line);
      length = std::snprintf(text.data(), text.size(), "<%d>%s[%d]: %.*s", facility_daemon * 8 + level,
                             daemon_program_name, static_cast<int>(pid_), clipped(words), words.data());
      break;
    }
    case Sink::standard_error:
      length = std::snprintf(text.data(), text.size(), "%.*s\n", clipped(words), words.data());
      break;
    case Sink::none: return 0;
  }
  if (length < 0) return EINVAL;
  // snprintf returns the length the whole text needs, not what it stored, so this stays within the
  // buffer only while the prefix and the clipped text fit in 1023 characters. With 960 for the
  // text, 63 are left for the prefix.
  const auto size = static_cast<std::size_t>(length);
  if (sink == Sink::syslog) {
    for (;;) {
      // MSG_NOSIGNAL turns a lost peer into an errno, which the caller can act on, rather than a
      // SIGPIPE that could end the process.
      if (send(syslog_fd_.get(), text.data(), size, MSG_NOSIGNAL) >= 0) return 0;
      if (errno != EINTR) return errno;
    }
  }
  return write_all(STDERR_FILENO, std::string_view(text.data(), size));
}

// After a failure the same line is tried again on the sink drop_current moved to. The loop ends
// because each failure moves current_ forward. Before choose has run current_ is none, and the
// line is discarded.
void LogSinks::write_line(std::string_view line) {
  while (current_ != Sink::none) {
    const int failure = write_to(current_, line);
    if (failure == 0) return;
    drop_current(failure);
  }
}

// The next open sink that is no other name for the same file gets one line
// about it, and the lines from then on, starting with the one that failed.
void LogSinks::drop_current(int failure) {
  const Sink failed = current_;
  std::array<char, 256> report{};
  std::snprintf(report.data(), report.size(), "<4>log lines to %s failed: %s; they go here from now on",
                name_of(static_cast<int>(failed)), std::strerror(failure));
  for (;;) {
    current_ = static_cast<Sink>(static_cast<int>(current_) + 1);
    if (current_ == Sink::none) return;
    // A sink that cannot take even the report is passed over silently. The report's "<4>" makes it
    // a warning where the level is shown.
    if (open(current_) && write_to(current_, report.data()) == 0) return;
  }
}

}  // namespace scd
