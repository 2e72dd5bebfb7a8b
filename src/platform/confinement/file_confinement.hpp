#pragma once
// The files the confined daemon may still reach, enforced by Landlock where
// the kernel has it (Linux 5.13 and later, when the LSM is enabled; Debian
// 12's kernel has ABI 2):
//
//   the zoneinfo tree       read files and directories (the rule's zone, read at start and again)
//   the state directory     read, write, create and remove its files (the record)
//   the RTC device          read and write, and its ioctl (where ABI 5 governs ioctl)
//   /etc/localtime          read (the file its links lead to), at start
//   the boot's id           read, at start
//
// The paths are known before any of their contents is read: the daemon is
// confined first, and reads its inputs after. Everything else of the file
// system is refused to it: an open for reading or writing, a file made or
// removed, a rename across directories. Landlock does not look at inotify
// watches, stat, readlink or the descriptors already open (standard error,
// the sockets, the timer).

namespace scd {

struct ConfinedFiles {
  int state_directory_fd = -1;               // the open state directory, or -1
  const char* zoneinfo_directory = nullptr;  // the zoneinfo directory, or nullptr
  const char* rtc_path = nullptr;            // the RTC device, or nullptr
  const char* local_time = nullptr;          // /etc/localtime, or nullptr
  const char* boot_id = nullptr;             // the file of the boot's id, or nullptr
};

// Restricts the process to those files; needs no_new_privs. 0 when in
// force; ENOSYS or EOPNOTSUPP when the kernel has no Landlock, or it is
// not enabled; else the errno of the step that failed.
int restrict_files(const ConfinedFiles& files);

}  // namespace scd
