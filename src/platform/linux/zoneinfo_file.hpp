#pragma once
// Reading a zone's file from the zoneinfo directory. The directory is opened,
// and the file is opened once, beneath it by descriptor: links are followed
// only while they stay inside the directory (Europe/Link to ../Good/Zone
// does; a link to /etc/passwd, or one whose ".." leads above the directory,
// is refused, as is any absolute link), and the open file is read when
// fstat shows it a regular file of at most 1 MiB. Nothing is looked up by
// path a second time, so a rename in a directory others may write cannot
// slip a file from outside in between.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tzrule/zone/zone_file.hpp"

namespace scd {

constexpr std::size_t largest_zone_file = std::size_t{1024} * 1024;

// `name` is a zone name, the name of another file of the directory (its
// index, tzdata.zi), or an absolute path, which must resolve inside it (it
// is then opened beneath the directory by what follows the directory).
ZoneFile read_zoneinfo_file(const char* directory, std::string_view name);

// How a file is opened beneath a directory: by the kernel's own lookup,
// openat2 with RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS (Linux 5.6 and
// later; where the kernel has none, the walk), or by the walk, one
// component at a time with O_NOFOLLOW, each link read and its target walked
// in its place, as many as 40.
enum class BeneathBy : std::uint8_t { kernel, walk };

// Opens the file `relative` names beneath the open directory
// `directory_fd`, read-only: its descriptor, else minus the errno (EXDEV:
// it leads outside the directory).
int open_beneath(int directory_fd, std::string_view relative, BeneathBy by);

// read_zoneinfo_file, opening the file by `by`.
ZoneFile read_zoneinfo_file_by(BeneathBy by, const char* directory, std::string_view name);

// Reads the file at `path`, following links, as a zone's file is read.
LocalTimeFile read_local_time_file(const char* path);

// realpath(3) into a string: 0, else its errno.
int resolve_path(const char* path, std::string& resolved);

// The path of the file `name` names in `directory` (as the zone's watch
// watches it): `directory` resolved, then the name; an absolute name stands
// for itself. 0, else the errno of resolving the directory.
int zone_path_in(const char* directory, std::string_view name, std::string& resolved_directory, std::string& path);

}  // namespace scd
