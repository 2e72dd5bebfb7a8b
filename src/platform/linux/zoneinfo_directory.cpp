/*
 * Decides whether a directory may serve as the zoneinfo directory, giving a reason for the first
 * check that fails. Links are resolved first, so that the later checks judge the real place and a
 * link into /proc is refused like /proc itself.
 */
#include "platform/linux/zoneinfo_directory.hpp"

#include <sys/stat.h>

#include <string_view>

#include "platform/linux/zoneinfo_file.hpp"

namespace scd {

namespace {
// Whether `path` is `tree` or lies beneath it.
bool within(std::string_view path, std::string_view tree) {
  // The '/' after the prefix keeps "/development" from counting as beneath "/dev".
  return path == tree || (path.starts_with(tree) && path.size() > tree.size() && path[tree.size()] == '/');
}
}  // namespace

const char* unusable_zoneinfo_directory(const char* directory, std::string& resolved) {
  // An empty value ends here too, since its first character is the NUL.
  if (directory[0] != '/') return "it is not an absolute path";
  if (resolve_path(directory, resolved) != 0) return "it cannot be found";
  struct stat status {};
  if (stat(resolved.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return "it is not a directory";
  if (resolved == "/") return "it is the root of the file system, which the daemon would then read whole";
  for (const char* kernel : {"/proc", "/sys", "/dev"}) {
    if (within(resolved, kernel)) return "it lies in /proc, /sys or /dev, whose files are the kernel's, not zones";
  }
  if (status.st_uid != 0) return "it is not owned by root, so others could put any zone there";
  return nullptr;
}

}  // namespace scd
