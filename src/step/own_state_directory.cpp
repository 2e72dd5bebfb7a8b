/*
 * Turns what was found out about the state directory into a plain return or a program end with
 * state_unusable and a line for the operator. At start the ownership check comes first, even when
 * the directory is locked, so the report of a holder is reached only for a directory that passed
 * it.
 */
#include "step/own_state_directory.hpp"

#include <sys/stat.h>

#include "base/program_end.hpp"

namespace scd {

void require_own_state_directory(const std::string& path, const StateDirectoryFound& found) {
  const char* const at = path.c_str();
  const char* why = nullptr;
  // The first fault found is the one reported. Only write bits count: the daemon's own directory
  // passes with mode 0755, while 0775 is refused for its group bit and 0555 for lacking the
  // owner's.
  if (found.owner != found.process_user) {
    why = "not the daemon's own";
  } else if ((found.mode & (S_IWGRP | S_IWOTH)) != 0) {
    why = "writable by others than the daemon, who could forge its step record";
  } else if ((found.mode & S_IWUSR) == 0) {
    why = "not writable by the daemon";
  } else if (found.read_only) {
    // Raised here with its own advice, since the chown and chmod advised below cannot make a
    // read-only mount writable.
    raise(ExitStatus::state_unusable,
          "the state directory %s is on a file system mounted read-only, so the daemon cannot keep its step record "
          "there: mount it writable, or name another directory with STATE_DIRECTORY",
          at);
  } else {
    return;
  }
  raise(ExitStatus::state_unusable,
        "the state directory %s is %s: it is uid %u's with mode %04o, and the daemon runs as uid %u; make it the "
        "daemon's alone: chown %u %s && chmod 0700 %s",
        at, why, found.owner, found.mode, found.process_user, found.process_user, at, at);
}

void raise_state_directory_held(const std::string& path, const StateDirectoryFound& found) {
  if (found.holder_pid != 0 && found.holder_user != found.process_user) {
    raise(ExitStatus::state_unusable,
          "the state directory %s is locked by process %lld of uid %u, not by a seasonal-clock-daemon of this user "
          "(uid %u): end that process, and keep the directory the daemon's alone (chmod 0700 %s)",
          path.c_str(), static_cast<long long>(found.holder_pid), found.holder_user, found.process_user, path.c_str());
  }
  // A holder_pid of 0 means the holder is not known, and the last message then names no process.
  if (found.holder_pid != 0) {
    raise(ExitStatus::state_unusable,
          "another seasonal-clock-daemon is running with the state directory %s (process %lld)", path.c_str(),
          static_cast<long long>(found.holder_pid));
  }
  raise(ExitStatus::state_unusable, "another seasonal-clock-daemon is running with the state directory %s",
        path.c_str());
}

}  // namespace scd
