/*
 * Tells whether a zone's file may have changed, by watching directories with inotify and comparing
 * event names with the entries of interest. A call to watch resolves the zone to one or two
 * entries, its own path and the file its links lead to, and replaces the former list. take_events
 * then empties the queue and checks each event against that list. The descriptor must be
 * non-blocking, as the reading stops only when the queue is empty or a read fails.
 */
#include "platform/linux/zone_file_watch.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/linux/zoneinfo_file.hpp"

namespace scd {

namespace {
constexpr std::uint32_t entry_events = IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM;
constexpr std::uint32_t directory_events = IN_DELETE_SELF | IN_MOVE_SELF;
// Always delivered: the watch ended (its directory gone, or unmounted).
constexpr std::uint32_t watch_ended = IN_IGNORED | IN_UNMOUNT;
// The mask in the header is spelled out separately; this stops the build if the events sorted here
// and the events asked for drift apart.
static_assert(zone_watch_mask == (entry_events | directory_events | IN_ONLYDIR));
}  // namespace

// A path's directory and its last entry: "/a/b/c" gives "/a/b" and "c".
int ZoneFileWatch::watch_entry(const std::string& path, std::vector<Watched>& watched) const {
  const std::size_t slash = path.rfind('/');
  // A path that ends in '/' names no entry to compare events with.
  if (slash == std::string::npos || slash + 1 == path.size()) return ENOENT;
  const std::string directory = slash == 0 ? std::string("/") : path.substr(0, slash);
  // inotify gives the same descriptor again for a directory it already watches, so two entries of
  // one directory share it and are told apart by name.
  const int descriptor = inotify_add_watch(fd_.get(), directory.c_str(), zone_watch_mask);
  if (descriptor < 0) return errno;
  watched.push_back({descriptor, path.substr(slash + 1)});
  return 0;
}

int ZoneFileWatch::open() {
  if (fd_.get() < 0) {
    fd_ = FileDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (fd_.get() < 0) return errno;
  }
  return 0;
}

int ZoneFileWatch::watch(const char* directory, std::string_view name) {
  if (const int failure = open(); failure != 0) return failure;
  std::string real_directory;
  std::string path;
  if (const int failure = zone_path_in(directory, name, real_directory, path); failure != 0) return failure;
  // The new entries are gathered aside, so a failure below leaves watched_ as it was.
  std::vector<Watched> watched;
  if (const int failure = watch_entry(path, watched); failure != 0) return failure;
  // The file its links lead to, when there is one by now.
  std::string real_file;
  if (resolve_path(path.c_str(), real_file) == 0 && real_file != path) {
    if (const int failure = watch_entry(real_file, watched); failure != 0) return failure;
  }
  for (const Watched& old : watched_) {
    const auto kept = [&](const Watched& now) { return now.descriptor == old.descriptor; };
    // Only directories that no new entry uses are dropped. One in both lists has the same
    // descriptor, and removing it would end the new watch too.
    if (std::none_of(watched.begin(), watched.end(), kept)) inotify_rm_watch(fd_.get(), old.descriptor);
  }
  watched_ = std::move(watched);
  return 0;
}

// An event on the descriptor: whether it is of a watched name, or ends a
// watch, or says that events were lost.
bool ZoneFileWatch::counts(const inotify_event& event, const char* entry) const {
  // An overflow belongs to no watch (its descriptor is -1), so it has to be tested before the
  // comparison by descriptor.
  if ((event.mask & IN_Q_OVERFLOW) != 0) return true;
  return std::any_of(watched_.begin(), watched_.end(), [&](const Watched& watched) {
    if (watched.descriptor != event.wd) return false;
    if ((event.mask & (directory_events | watch_ended)) != 0) return true;
    // A length of 0 means that no name follows the header, so entry must not be read then.
    return (event.mask & entry_events) != 0 && event.len > 0 && watched.name == entry;
  });
}

int ZoneFileWatch::take_events(bool& file_changed) {
  file_changed = false;
  if (fd_.get() < 0) return 0;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd_.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN is the normal end: the queue is empty.
    if (got < 0) return errno == EAGAIN ? 0 : errno;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      if (counts(event, buffer + at + sizeof event)) file_changed = true;
      // len counts the name with its NUL padding, so a 16-byte header with a len of 16 puts the
      // next event 32 bytes on.
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
}

}  // namespace scd
