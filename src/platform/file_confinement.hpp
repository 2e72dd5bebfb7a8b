#pragma once
// The files the confined daemon may still reach, enforced by Landlock where
// the kernel has it (Linux 5.13 and later, when the LSM is enabled; Debian
// 12's kernel has ABI 2):
//
//   the zoneinfo tree       read files and directories (a followed zone read again)
//   the state directory     read, write, create and remove its files (the record)
//   the RTC device          read and write, and its ioctl (where ABI 5 governs ioctl)
//
// Everything else of the file system is refused to it: an open for reading
// or writing, a file made or removed, a rename across directories. Neither
// the rule text, nor /etc/localtime, nor the boot's id is read again once
// confined. Landlock does not look at inotify watches, stat, readlink or
// the descriptors already open (standard error, the sockets, the timer).

namespace scd {

struct ConfinedFiles {
  int state_directory_fd = -1;               // the open state directory, or -1
  const char* zoneinfo_directory = nullptr;  // the followed zone's directory, or nullptr
  const char* rtc_path = nullptr;            // the RTC device, or nullptr
};

// Restricts the process to those files; needs no_new_privs. 0 when in
// force; ENOSYS or EOPNOTSUPP when the kernel has no Landlock, or it is
// not enabled; else the errno of the step that failed.
int restrict_files(const ConfinedFiles& files);

}  // namespace scd
