#pragma once
// One line of /etc/passwd, read for the user the daemon becomes:
//
//   seasonal-clock-daemon:x:101:101:seasonal-clock-daemon:/var/lib/seasonal-clock-daemon:/bin/false
//     -> uid 101, gid 101
//
// A line of another name, with fewer than four fields, or with an id that is
// not decimal digits up to 4'294'967'294 ((uid_t)-1 names no user) gives
// nothing: such an id is never taken for another one (as 4294967296 would
// wrap to 0).

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace scd {

struct UserIds {
  uid_t uid;
  gid_t gid;
};

std::optional<UserIds> ids_in_passwd_line(std::string_view line, std::string_view name);

}  // namespace scd
