#pragma once
// Where the operator's log lines go, chosen once before the system-call
// filter (it takes fstat, a terminal check and a connect):
//
//   1. the journal, when standard error is it ($JOURNAL_STREAM names its
//      device and inode): the line as it is, "<6>step: ...";
//   2. else syslog, when something listens on /dev/log (an AF_UNIX datagram
//      socket, connected now): "<30>seasonal-clock-daemon[PID]: step: ...",
//      facility daemon (3) and the line's level;
//   3. else standard error, unless it is a terminal: "step: ...".
//
// A sink whose write fails (its reader went away: EPIPE, ECONNREFUSED) is
// dropped; that is reported once, on the next sink of the list that is open
// and not the same file, and the lines go there from then on (the one that
// failed first).

#include <sys/types.h>

#include <cstdint>
#include <string_view>

#include "platform/linux/file_descriptor.hpp"

namespace scd {

class LogSinks {
 public:
  LogSinks() = default;
  LogSinks(const LogSinks&) = delete;
  LogSinks& operator=(const LogSinks&) = delete;
  LogSinks(LogSinks&&) = delete;
  LogSinks& operator=(LogSinks&&) = delete;
  ~LogSinks() = default;

  // `journal_stream`: the value of $JOURNAL_STREAM or nullptr; `syslog_path`:
  // the socket to try. Only the first call chooses.
  void choose(const char* journal_stream, const char* syslog_path);
  // A line that starts with its priority, "<N>" (level 0 .. 7).
  void write_line(std::string_view line);
  // The connected syslog socket, the one the filter lets it send on, or -1.
  int syslog_fd() const { return syslog_fd_.get(); }

 private:
  enum class Sink : std::uint8_t { journal, syslog, standard_error, none };
  bool open(Sink sink) const;
  int write_to(Sink sink, std::string_view line) const;
  void drop_current(int failure);

  bool chosen_ = false;
  bool journal_ = false;
  bool standard_error_ = false;  // not a terminal, and not the journal
  FileDescriptor syslog_fd_;
  pid_t pid_ = 0;
  Sink current_ = Sink::none;
};

}  // namespace scd
