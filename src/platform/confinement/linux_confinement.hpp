#pragma once
// What the daemon keeps of its rights once it has opened what it needs (the
// state directory, the timer, the zone's watch, its sockets), before it reads
// any input: the right to set the clock, its own files, and the calls of its
// start and its cycle, wherever it was started. Afterwards /proc/PID/status
// shows
//
//   Uid: the daemon's user, never 0
//   CapEff: 0000000002000000   CapPrm: 0000000002000000   (CAP_SYS_TIME only)
//   NoNewPrivs: 1              Seccomp: 2                 (its own filter)
//
// The user was changed at start (daemon_user.hpp), before any input was
// read; a process still of uid 0 is not confined but refused. Then:
//
//   1. capabilities: at most CAP_SYS_TIME, no ambient ones;
//   2. no_new_privs;
//   3. Landlock (file_confinement.hpp): only the zoneinfo tree, the state
//      directory, the RTC, /etc/localtime and the boot's id; on a kernel
//      without it, the files are held by the user's rights alone, which
//      `landlock` says;
//   4. the system-call filter: only what reading the inputs, a pass, a step,
//      the RTC write, the record, a log line, the signals and the end need,
//      each call narrowed by its arguments where they say what it does (the
//      list in system_call_filter.cpp says which path needs each call); any
//      other call ends the process with one line on standard error and status
//      70, and another architecture's call kills it (system_call_filter.hpp).

#include "platform/confinement/file_confinement.hpp"

namespace scd {

struct ConfinementFailure {
  const char* step = nullptr;  // what could not be done; nullptr on success
  int system_errno = 0;

  explicit operator bool() const { return step != nullptr; }
};

struct Confinement {
  ConfinementFailure failure;
  int landlock = 0;  // 0 when Landlock holds the files; else why not (ENOSYS, EOPNOTSUPP)
};

// The descriptors the filter names in its rules.
struct ConfinedDescriptors {
  int notify_fd = -1;      // the socket connected to the service manager, or -1
  int syslog_fd = -1;      // the socket connected to syslog, or -1
  int zone_watch_fd = -1;  // the inotify descriptor of the followed zone, or -1
};

// `files`: what Landlock leaves reachable; `descriptors`: the only sockets
// it sends on, and the only inotify descriptor it adds watches to.
Confinement confine_process(const ConfinedFiles& files, const ConfinedDescriptors& descriptors);

// Hands back to the kernel the heap that start-up alone needed (the program's
// code and constants go back before each wait: program_pages.hpp). Nothing
// is lost if the kernel declines.
void release_start_up_memory();

}  // namespace scd
