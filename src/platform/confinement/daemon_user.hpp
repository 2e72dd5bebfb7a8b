#pragma once
// Started as root (by hand, a System V init script, a container's entry, a
// test machine), the daemon becomes its own user before it reads any input,
// keeping at most CAP_SYS_TIME, as the packaged unit starts it:
//
//   1. the user: `seasonal-clock-daemon`, or the one SCD_USER names, looked
//      up in /etc/passwd; none, or one of uid 0, and it does not start;
//   2. the bounding set loses everything but CAP_SYS_TIME;
//   3. the state directory passes to the user, mode 0700, only when it is
//      root's and no one but root can have made it or put anything in it:
//      the package's own directory (/var/lib/seasonal-clock-daemon), or an
//      empty one, under directories that only root may write, walked from
//      "/" without following a link (nothing in it is read as root); any
//      other is never given away, and the daemon, as the user, refuses a
//      directory that is not its own (step/own_state_directory.hpp);
//   4. no supplementary groups, the user's group and uid, and of the
//      capabilities only CAP_SYS_TIME, where root held it.
//
// Started as any other user (the unit: the package's user with CAP_SYS_TIME
// as its one ambient capability) nothing changes here.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace scd {

constexpr const char* daemon_user = "seasonal-clock-daemon";

enum class UserChangeEnd : std::uint8_t {
  not_root,      // started as another user: nothing to change
  changed,       // now the user
  no_such_user,  // /etc/passwd has no such user
  user_is_root,  // the user named has uid 0
  failed,        // a step failed: `step`, `system_errno`
};

struct UserChange {
  UserChangeEnd end = UserChangeEnd::not_root;
  const char* step = nullptr;
  int system_errno = 0;
};

// One line of /etc/passwd, read for the user the daemon becomes:
//
//   seasonal-clock-daemon:x:101:101:seasonal-clock-daemon:/var/lib/seasonal-clock-daemon:/bin/false
//     -> uid 101, gid 101
//
// A line of another name, with fewer than four fields, or with an id that is
// not decimal digits up to 4'294'967'294 ((uid_t)-1 names no user) gives
// nothing: such an id is never taken for another one (as 4294967296 would
// wrap to 0).
struct UserIds {
  uid_t uid;
  gid_t gid;
};

std::optional<UserIds> ids_in_passwd_line(std::string_view line, std::string_view name);

// Whether CAP_SYS_TIME is in the process's permitted set.
bool holds_cap_sys_time();

// Whether the process's real, effective or saved user id is 0; where
// getresuid fails, its errno, and the process taken as uid 0's.
struct UidZero {
  bool any = true;
  int failure = 0;
};
UidZero has_uid_zero();

// `user_name`: the user to become; `state_directory`: the path of the state
// directory, or nullptr; `package_directory`: the package's own.
UserChange become_daemon_user(const char* user_name, const char* state_directory, const char* package_directory);

}  // namespace scd
