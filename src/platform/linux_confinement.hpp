#pragma once
// What the daemon keeps of its rights once it has read its rule and opened
// what it needs (the RTC, the state directory, the timer): only the right to
// set the clock, wherever it was started. Afterwards /proc/PID/status shows
//
//   CapEff: 0000000002000000   CapPrm: 0000000002000000   (CAP_SYS_TIME only)
//   NoNewPrivs: 1              Seccomp: 2                 (its own filter)
//
// Started as root, it also empties the bounding set of everything else
// where it may, and, when the user `seasonal-clock-daemon` exists, becomes
// that user, keeping CAP_SYS_TIME (its state directory passes to the user).
// Started as another user (the packaged unit starts it as that user, with
// CAP_SYS_TIME as its one ambient capability), it confirms what it
// holds.
//
// The system-call filter allows only what a pass, a step, the RTC write, the
// record, a log line, the signals and the end need (the list in
// linux_confinement.cpp says which path needs each call); any other call
// ends the process with one line on standard error and status 70.

namespace scd {

constexpr const char* daemon_user = "seasonal-clock-daemon";

struct ConfinementFailure {
  const char* step = nullptr;  // what could not be done; nullptr on success
  int system_errno = 0;

  explicit operator bool() const { return step != nullptr; }
};

// `state_directory_fd`: the open state directory, or -1; `notify_fd` and
// `syslog_fd`: the sockets to the service manager and to syslog, the only
// ones the filter lets it send on, or -1.
ConfinementFailure confine_process(int state_directory_fd, int notify_fd, int syslog_fd);

// Hands back to the kernel what start-up alone needed: the free heap, and the
// program's code pages, which come back from the file when a pass runs (a
// few times a year). Nothing is lost if the kernel declines.
void release_start_up_memory();

}  // namespace scd
