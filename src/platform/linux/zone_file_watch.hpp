#pragma once
// The watch on a zone's file that lets the daemon follow a tz database
// upgrade while it sleeps. A package upgrade writes the new file under
// another name and renames it over the old one; an editor may write it in
// place. Either shows as an event on the file's directory, which inotify
// delivers on a descriptor that the wait for the clock polls beside its
// timer: nothing wakes the daemon while nothing changes.
//
//   watch("/usr/share/zoneinfo", "US/Eastern")   a link to ../America/New_York:
//     /usr/share/zoneinfo/US       for "Eastern"   (the link replaced or removed)
//     /usr/share/zoneinfo/America  for "New_York"  (the file it leads to)
//
// The events that count are a file renamed to, written and closed under,
// removed from or renamed away from a watched name, the watched directory
// itself removed or moved, and a queue that overflowed (anything may have
// happened). Other names of the same directories wake the wait only for as
// long as it takes to read their events.

#include <sys/inotify.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/file_descriptor.hpp"

namespace scd {

// The mask of every watch the daemon adds, the one mask its system-call
// filter lets inotify_add_watch take.
constexpr std::uint32_t zone_watch_mask =
    IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class ZoneFileWatch {
 public:
  ZoneFileWatch() = default;
  ZoneFileWatch(const ZoneFileWatch&) = delete;
  ZoneFileWatch& operator=(const ZoneFileWatch&) = delete;
  ZoneFileWatch(ZoneFileWatch&&) = delete;
  ZoneFileWatch& operator=(ZoneFileWatch&&) = delete;
  ~ZoneFileWatch() = default;

  // Makes the descriptor, before the process is confined (the filter lets
  // watches be added to it, not a descriptor be made). 0, else the errno.
  int open();
  // Watches the file that `name` (a zone name, or an absolute path) names
  // in `directory`, and the one its links lead to, in place of what was
  // watched before; the descriptor is made at the first call. 0, else the
  // errno.
  int watch(const char* directory, std::string_view name);
  // -1 until open() or watch() succeeded once.
  int fd() const { return fd_.get(); }
  // Reads the events waiting on the descriptor, without blocking: whether
  // one of them counts. 0, else the errno.
  int take_events(bool& file_changed);

 private:
  struct Watched {
    int descriptor;    // inotify's for the directory
    std::string name;  // the entry of that directory
  };
  int watch_entry(const std::string& path, std::vector<Watched>& watched) const;
  bool counts(const inotify_event& event, const char* entry) const;

  FileDescriptor fd_;
  std::vector<Watched> watched_;
};

}  // namespace scd
