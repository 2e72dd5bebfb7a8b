#pragma once
// The state directory holds the record that decides whether the clock is
// moved at start, so the daemon uses only a directory that is its own:
// owned by its user, writable by it, and by no one else (neither group nor
// others, whatever the sticky bit). Anything else ends it at start with the
// unusable state directory (status 13), the line naming what was found and
// the fix:
//
//   the state directory /srv/scd is not the daemon's own: it is uid 0's with mode 0755, and the daemon runs as
//   uid 101; make it the daemon's alone: chown 101 /srv/scd && chmod 0700 /srv/scd

#include <string>

#include "platform/platform.hpp"

namespace scd {

// Raises the unusable state directory unless `found` is the daemon's own.
void require_own_state_directory(const std::string& path, const StateDirectoryFound& found);

// Raises the unusable state directory for one another process holds.
[[noreturn]] void raise_state_directory_held(const std::string& path, const StateDirectoryFound& found);

}  // namespace scd
