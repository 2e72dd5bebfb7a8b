#pragma once
// A zone's file from the tz database as the platform hands it over: its bytes,
// or why it could not be had. The Linux platform reads it from the zoneinfo
// directory (zoneinfo_file.hpp); the simulated one serves what a test gives it.

#include <string>
#include <vector>

namespace scd {

constexpr const char* default_zoneinfo_directory = "/usr/share/zoneinfo";

struct ZoneFile {
  std::vector<unsigned char> bytes;
  const char* failure = nullptr;  // why the file could not be had, such as "unknown zone"
  int system_errno = 0;           // the system's reason, when there is one
};

// The machine's own zone, which programs use to show the kernel clock.
constexpr const char* local_time_path = "/etc/localtime";

struct LocalTimeFile {
  bool present = false;   // false: nothing at that path, not even a link
  std::string zone_name;  // what the link names ("Europe/Berlin"), empty for a file of its own
  ZoneFile file;          // its bytes (the link followed), or why they cannot be had
};

}  // namespace scd
