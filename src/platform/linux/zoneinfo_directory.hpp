#pragma once
// The zoneinfo directory the confined daemon may read ($TZDIR when set,
// else /usr/share/zoneinfo): Landlock leaves it, and only it, readable, so
// a TZDIR that named / would open the whole tree, and one under /proc,
// /sys or /dev would read a kernel's file as a zone. A TZDIR is used only
// when it names, as an absolute path, a directory that root owns, and
// (resolved) not /, nor /proc, /sys or /dev or anything beneath them:
//
//   TZDIR=/usr/share/zoneinfo       used
//   TZDIR=zoneinfo, TZDIR=/proc     refused (status 2), the reason said
//
// The default directory needs no check: it is the system's, and may be
// missing (no tz database: rules of the POSIX and native forms still serve).

#include <string>

namespace scd {

// Why `directory`, the value of TZDIR, cannot be the zoneinfo directory,
// else nullptr; `resolved` is then the directory with its links resolved.
const char* unusable_zoneinfo_directory(const char* directory, std::string& resolved);

}  // namespace scd
