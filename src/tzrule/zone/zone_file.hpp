#pragma once
// A zone's file from the tz database as a ZoneSource hands it over: its
// bytes, or why it could not be had. The Linux platform reads it from the
// zoneinfo directory (platform/linux/zoneinfo_file.hpp); the simulated one serves
// what a test gives it.

#include <string>
#include <string_view>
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

// All that the readers of rules may ask of the system: a zone's file by
// name, and where the zone files are. They are given this, not the
// Platform, so that nothing that reads a rule can reach the clock.
class ZoneSource {
 public:
  virtual ~ZoneSource() = default;

  // Where zone files are looked up: $TZDIR when set and not empty, else
  // /usr/share/zoneinfo.
  virtual const char* zoneinfo_directory() = 0;
  // A zone's file, found only inside `directory`.
  virtual ZoneFile zoneinfo_file(const char* directory, std::string_view name) = 0;
  // A zone's file from the zoneinfo directory.
  ZoneFile zone_file(std::string_view name) { return zoneinfo_file(zoneinfo_directory(), name); }
};

}  // namespace scd
