#include "platform/linux_confinement.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/rtc.h>
#include <malloc.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>

// The program's code runs from its first page to the end of its text:
// symbols of the GNU linker's default script.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" char __executable_start[];
extern "C" char etext[];

namespace scd {

namespace {
constexpr int forbidden_call_status = 70;

struct UserIds {
  uid_t uid;
  gid_t gid;
};

// passwd = name ":" password ":" uid ":" gid ":" ...   one line a user
std::optional<UserIds> user_ids(const char* name) {
  std::FILE* passwd = std::fopen("/etc/passwd", "re");
  if (passwd == nullptr) return std::nullopt;
  std::optional<UserIds> found;
  char line[1024];
  const std::size_t name_length = std::strlen(name);
  while (!found && std::fgets(line, sizeof line, passwd) != nullptr) {
    if (std::strncmp(line, name, name_length) != 0 || line[name_length] != ':') continue;
    const char* password_end = std::strchr(line + name_length + 1, ':');
    if (password_end == nullptr) break;
    char* uid_end = nullptr;
    const unsigned long uid = std::strtoul(password_end + 1, &uid_end, 10);
    if (uid_end == password_end + 1 || *uid_end != ':') break;
    char* gid_end = nullptr;
    const unsigned long gid = std::strtoul(uid_end + 1, &gid_end, 10);
    if (gid_end == uid_end + 1 || *gid_end != ':') break;
    if (uid != 0) found = UserIds{static_cast<uid_t>(uid), static_cast<gid_t>(gid)};
  }
  std::fclose(passwd);
  return found;
}

// Everything but CAP_SYS_TIME leaves the bounding set, where the process
// may change it (it needs CAP_SETPCAP).
void empty_bounding_set() {
  for (int capability = 0; capability < 64; ++capability) {
    if (capability == CAP_SYS_TIME) continue;
    if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0 && errno == EINVAL) break;  // past the last one
  }
}

ConfinementFailure become_user(const UserIds& user, int state_directory_fd) {
  if (state_directory_fd >= 0) {
    struct stat status {};
    if (fstat(state_directory_fd, &status) != 0) return {"look at the state directory", errno};
    if (status.st_uid != user.uid && fchown(state_directory_fd, user.uid, user.gid) != 0) {
      return {"give the state directory to the user seasonal-clock-daemon", errno};
    }
  }
  if (prctl(PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0) return {"keep the capabilities across the change of user", errno};
  if (setgroups(0, nullptr) != 0) return {"drop the supplementary groups", errno};
  if (setresgid(user.gid, user.gid, user.gid) != 0) return {"become the group of seasonal-clock-daemon", errno};
  if (setresuid(user.uid, user.uid, user.uid) != 0) return {"become the user seasonal-clock-daemon", errno};
  if (prctl(PR_SET_KEEPCAPS, 0, 0, 0, 0) != 0) return {"end the keeping of capabilities", errno};
  return {};
}

ConfinementFailure keep_only_cap_sys_time() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  data[CAP_TO_INDEX(CAP_SYS_TIME)].effective = CAP_TO_MASK(CAP_SYS_TIME);
  data[CAP_TO_INDEX(CAP_SYS_TIME)].permitted = CAP_TO_MASK(CAP_SYS_TIME);
  if (syscall(SYS_capset, &header, data) != 0) return {"keep only CAP_SYS_TIME", errno};
  if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) {
    return {"clear the ambient capabilities", errno};
  }
  return {};
}

// A call outside the filter: one line, then the end. Only write and
// exit_group are used here, both on the list.
void forbidden_call([[maybe_unused]] int signal_number, siginfo_t* info, [[maybe_unused]] void* context) {
  char line[96] = "seasonal-clock-daemon: internal failure: forbidden system call ";
  std::size_t length = std::strlen(line);
  char digits[12];
  int count = 0;
  auto number = static_cast<unsigned>(info->si_syscall);
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0 && count < 11);
  while (count > 0) line[length++] = digits[--count];
  line[length++] = '\n';
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, length);
  _exit(forbidden_call_status);
}

// Each call with the path of the confined daemon that needs it (x86-64;
// the other architectures name the same calls). The C library's calls in
// these paths are its system-call wrappers and its allocator only: no
// time-zone code, no locale or other file loaded on first use.
constexpr int allowed_calls[] = {
    SCMP_SYS(clock_gettime),      // each reading of the clocks, where the vDSO does not serve it
    SCMP_SYS(clock_adjtime),      // the step, in one call
    SCMP_SYS(clock_settime),      // the step, where the kernel cannot do it in one
    SCMP_SYS(clock_nanosleep),    // the one-day pause; the wait for the RTC's second
    SCMP_SYS(timerfd_settime),    // the wait for the clock to read an instant
    SCMP_SYS(poll),               // the same wait, on the timer and the zone file's watch
    SCMP_SYS(ppoll),              // the same, where the C library uses it
    SCMP_SYS(read),               // the timer's expiry or cancellation; the watch's events; a zone's file
    SCMP_SYS(inotify_add_watch),  // the zone file's directories, watched again before each new reading
    SCMP_SYS(inotify_rm_watch),   // a directory no longer watched
    SCMP_SYS(readlink),           // the zone file's path resolved (realpath), to read it again
    SCMP_SYS(readlinkat),         // the same, where the C library uses it
    SCMP_SYS(newfstatat),         // the zone file's kind and size, checked before and after opening it
    SCMP_SYS(write),              // the record's content, a log line on standard error, the last message
    SCMP_SYS(openat),             // the record's new file; the RTC, opened for each setting; a zone's file
    SCMP_SYS(openat2),            // a zone's file, opened beneath the zoneinfo directory (Linux 5.6 and later)
    SCMP_SYS(fsync),              // the record and its directory
    SCMP_SYS(renameat),           // the record replaced whole
    SCMP_SYS(renameat2),          // the same, where the C library uses it
    SCMP_SYS(close),              // the record's file; the RTC after its setting; a zone's file
    SCMP_SYS(brk),                // memory for a log line, a record or a message
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(madvise),          // the allocator giving memory back
    SCMP_SYS(getrandom),        // the allocator's seed, in some C libraries and sanitizer builds
    SCMP_SYS(sigaltstack),      // the sanitizer runtime, around its signal handling
    SCMP_SYS(rt_sigreturn),     // the return from the SIGHUP handler
    SCMP_SYS(restart_syscall),  // a relative sleep resumed after SIGSTOP and SIGCONT (the daemon's
                                // own sleeps are absolute: the kernel restarts them as they were)
    SCMP_SYS(rt_sigprocmask),   // abort(), after a failed assertion or a corrupt heap: it blocks signals around
    SCMP_SYS(getpid),           // raising SIGABRT at itself (then tgkill below)
    SCMP_SYS(gettid),
    SCMP_SYS(exit_group),  // the end: exit() after the last message, _exit() after a forbidden call
    SCMP_SYS(exit),
};

// The same paths on 32-bit ARM with a 64-bit time_t (armhf), whose C library
// takes the 64-bit time calls, maps memory with mmap2, examines a file with
// statx (else fstatat64) and returns from a handler without SA_SIGINFO
// (SIGHUP's) through sigreturn. On x86-64 and arm64 these names are no
// calls, and their rules match nothing.
constexpr int allowed_calls_of_armhf[] = {
    SCMP_SYS(clock_gettime64),   SCMP_SYS(clock_adjtime64), SCMP_SYS(clock_settime64), SCMP_SYS(clock_nanosleep_time64),
    SCMP_SYS(timerfd_settime64), SCMP_SYS(ppoll_time64),    SCMP_SYS(mmap2),           SCMP_SYS(statx),
    SCMP_SYS(fstatat64),         SCMP_SYS(sigreturn),
};

ConfinementFailure install_filter(int notify_fd, int syslog_fd) {
  struct sigaction action {};
  action.sa_sigaction = forbidden_call;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGSYS, &action, nullptr) != 0) return {"catch forbidden system calls", errno};

  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_TRAP);
  if (filter == nullptr) return {"build the system-call filter", ENOMEM};
  int failure = 0;
  for (const int call : allowed_calls) {
    if (failure == 0) failure = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0);
  }
  for (const int call : allowed_calls_of_armhf) {
    if (failure == 0) failure = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0);
  }
  // ioctl only to set the RTC (its second argument, the request).
  const scmp_arg_cmp rtc_set_time{1, SCMP_CMP_EQ, RTC_SET_TIME, 0};
  if (failure == 0) failure = seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, SCMP_SYS(ioctl), 1, &rtc_set_time);
  // tgkill only to raise SIGABRT (its third argument): abort().
  const scmp_arg_cmp abort_signal{2, SCMP_CMP_EQ, SIGABRT, 0};
  if (failure == 0) failure = seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, &abort_signal);
  // sendto only on the sockets to the service manager (a state) and to
  // syslog (a log line): its first argument.
  for (const int socket_fd : {notify_fd, syslog_fd}) {
    const scmp_arg_cmp on_socket{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(socket_fd), 0};
    if (failure == 0 && socket_fd >= 0) {
      failure = seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, SCMP_SYS(sendto), 1, &on_socket);
    }
    if (failure == 0 && socket_fd >= 0) {  // send(2) is a call of its own on armhf
      failure = seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, SCMP_SYS(send), 1, &on_socket);
    }
  }
  if (failure == 0) failure = seccomp_load(filter);
  seccomp_release(filter);
  if (failure != 0) return {"install the system-call filter", -failure};
  return {};
}
}  // namespace

void release_start_up_memory() {
  malloc_trim(0);
#ifdef MADV_PAGEOUT
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  char* first = __executable_start - reinterpret_cast<std::uintptr_t>(__executable_start) % page;
  madvise(first, static_cast<std::size_t>(etext - first), MADV_PAGEOUT);
#endif
}

ConfinementFailure confine_process(int state_directory_fd, int notify_fd, int syslog_fd) {
  if (geteuid() == 0) {
    empty_bounding_set();
    if (const std::optional<UserIds> user = user_ids(daemon_user)) {
      if (ConfinementFailure failure = become_user(*user, state_directory_fd)) return failure;
    }
  }
  if (ConfinementFailure failure = keep_only_cap_sys_time()) return failure;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return {"set no_new_privs", errno};
  return install_filter(notify_fd, syslog_fd);
}

}  // namespace scd
