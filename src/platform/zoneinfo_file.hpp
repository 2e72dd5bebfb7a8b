#pragma once
// Reading a zone's file from the zoneinfo directory. The file is found by
// resolving the name (links allowed) with realpath, and it is opened only when
// the resolved path lies inside the resolved directory and names a regular
// file of at most 1 MiB; the open itself follows no further link.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/zone_file.hpp"

namespace scd {

constexpr std::size_t largest_zone_file = std::size_t{1024} * 1024;

// `name` is a zone name, the name of another file of the directory (its
// index, tzdata.zi), or an absolute path, which must resolve inside it.
ZoneFile read_zoneinfo_file(const char* directory, std::string_view name);

// Reads the file at `path`, following links, as a zone's file is read.
LocalTimeFile read_local_time_file(const char* path);

// realpath(3) into a string: 0, else its errno.
int resolve_path(const char* path, std::string& resolved);

// Where read_zoneinfo_file looks for `name`: `directory` resolved, then
// the name; an absolute name stands for itself. 0, else the errno of
// resolving the directory.
int zone_path_in(const char* directory, std::string_view name, std::string& resolved_directory, std::string& path);

}  // namespace scd
