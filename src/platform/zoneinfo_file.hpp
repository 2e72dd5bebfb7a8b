#pragma once
// Reading a zone's file from the zoneinfo directory. The file is found by
// resolving the name (links allowed) with realpath, and it is opened only when
// the resolved path lies inside the resolved directory and names a regular
// file of at most 1 MiB; the open itself follows no further link.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scd {

constexpr std::size_t largest_zone_file = std::size_t{1024} * 1024;
constexpr const char* default_zoneinfo_directory = "/usr/share/zoneinfo";

struct ZoneFile {
  std::vector<unsigned char> bytes;
  const char* failure = nullptr;  // why the file could not be had, such as "unknown zone"
  int system_errno = 0;           // the system's reason, when there is one
};

// `name` is a zone name, the name of another file of the directory (its
// index, tzdata.zi), or an absolute path, which must resolve inside it.
ZoneFile read_zoneinfo_file(const char* directory, std::string_view name);

// The machine's own zone, which programs use to show the kernel clock.
constexpr const char* local_time_path = "/etc/localtime";

struct LocalTimeFile {
  bool present = false;   // false: nothing at that path, not even a link
  std::string zone_name;  // what the link names ("Europe/Berlin"), empty for a file of its own
  ZoneFile file;          // its bytes (the link followed), or why they cannot be had
};

// Reads the file at `path`, following links, as a zone's file is read.
LocalTimeFile read_local_time_file(const char* path);

}  // namespace scd
