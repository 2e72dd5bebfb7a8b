#include "platform/confinement/linux_confinement.hpp"

#include <linux/futex.h>
#include <linux/rtc.h>
#include <malloc.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#ifdef SCD_SANITIZER_RUNTIME
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/confinement/daemon_user.hpp"
#include "platform/linux/cap_sys_time.hpp"
#include "platform/linux/last_line.hpp"
#include "platform/linux/zone_file_watch.hpp"

namespace scd {

namespace {
// CAP_SYS_TIME where the process holds it (the daemon always does by now: it
// ended at start otherwise), nothing else.
ConfinementFailure keep_only_cap_sys_time() {
  if (const int failure = set_only_cap_sys_time(holds_cap_sys_time()); failure != 0) {
    return {"keep only CAP_SYS_TIME", failure};
  }
  if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) {
    return {"clear the ambient capabilities", errno};
  }
  return {};
}

// A call outside the filter: one line, then the end. Only write and
// exit_group are used here, both on the list.
void forbidden_call([[maybe_unused]] int signal_number, siginfo_t* info, [[maybe_unused]] void* context) {
  char digits[12];
  std::size_t first = sizeof digits;
  auto number = static_cast<unsigned>(info->si_syscall);
  do {
    digits[--first] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0 && first > 0);
  end_with_internal_failure({"forbidden system call ", std::string_view(digits + first, sizeof digits - first)});
}

// Each call with the path of the confined daemon that needs it, allowed
// whatever its arguments: they say nothing of what it reaches, or what it
// reaches is held by Landlock and the user's rights (a path is a pointer,
// which the filter cannot follow). The C library's calls in these paths are
// its system-call wrappers and its allocator only: no time-zone code, no
// locale or other file loaded on first use. A name that is no call of the
// architecture (poll and readlink on arm64; the 32-bit ARM ones
// below on x86-64 and arm64) matches nothing.
constexpr int allowed_calls[] = {
    SCMP_SYS(clock_gettime),     // each reading of the clocks, where the vDSO does not serve it
    SCMP_SYS(clock_nanosleep),   // the one-day pause; the wait for the RTC's second
    SCMP_SYS(timerfd_settime),   // the wait for the clock to read an instant
    SCMP_SYS(poll),              // the same wait, on the timer and the zone file's watch
    SCMP_SYS(ppoll),             // the same, where the C library uses it
    SCMP_SYS(read),              // the timer's expiry or cancellation; the watch's events; a zone's file
    SCMP_SYS(inotify_rm_watch),  // a directory no longer watched
    SCMP_SYS(readlink),          // the zone file's path resolved (realpath), to read it again
    SCMP_SYS(readlinkat),        // the same, where the C library uses it
    SCMP_SYS(newfstatat),        // a zone file's kind and size, on its descriptor (fstat)
    SCMP_SYS(statx),             // the same, where the C library uses it (armhf's, first)
    SCMP_SYS(write),             // the record's content, a log line on standard error, the last message
    SCMP_SYS(openat),            // the record's new file; the RTC, opened for each setting; a zone's file
    SCMP_SYS(openat2),           // a zone's file, opened beneath the zoneinfo directory (Linux 5.6 and later)
    SCMP_SYS(fsync),             // the record and its directory
    SCMP_SYS(renameat),          // the record replaced whole
    SCMP_SYS(renameat2),         // the same, where the C library uses it
    SCMP_SYS(close),             // the record's file; the RTC after its setting; a zone's file
    SCMP_SYS(capget),            // the check at start that the process may set the clock
    SCMP_SYS(brk),               // memory for a log line, a record or a message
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
// takes the 64-bit time calls, examines a file with fstatat64 where statx
// fails, and returns from a handler without SA_SIGINFO (SIGHUP's) through
// sigreturn. Its clock_settime64 and clock_adjtime64 are narrowed below, its
// mmap2 too.
constexpr int allowed_calls_of_armhf[] = {
    SCMP_SYS(clock_gettime64),   SCMP_SYS(clock_nanosleep_time64),
    SCMP_SYS(timerfd_settime64), SCMP_SYS(ppoll_time64),
    SCMP_SYS(fstatat64),         SCMP_SYS(sigreturn),
};

// A build with the sanitizers only: their runtime tests memory before it
// reads it through a pipe (UBSan's check of an object's dynamic type, on
// each first call of a kind), which the daemon itself never makes.
#ifdef SCD_SANITIZER_RUNTIME
constexpr bool sanitizer_runtime = true;
#else
constexpr bool sanitizer_runtime = false;
#endif
constexpr int allowed_calls_of_sanitizer_builds[] = {SCMP_SYS(pipe2), SCMP_SYS(pipe)};

// Rules of one call that each allow it when all of their comparisons hold.
class FilterRules {
 public:
  explicit FilterRules(scmp_filter_ctx filter) : filter_(filter) {}
  void allow(int call, std::initializer_list<scmp_arg_cmp> comparisons = {}) {
    if (failure_ != 0) return;
    failure_ = seccomp_rule_add_array(filter_, SCMP_ACT_ALLOW, call, static_cast<unsigned>(comparisons.size()),
                                      comparisons.size() == 0 ? nullptr : comparisons.begin());
  }
  int failure() const { return failure_; }

 private:
  scmp_filter_ctx filter_;
  int failure_ = 0;
};

scmp_arg_cmp argument_is(unsigned argument, scmp_datum_t value) { return {argument, SCMP_CMP_EQ, value, 0}; }
scmp_arg_cmp argument_lacks(unsigned argument, scmp_datum_t bits) { return {argument, SCMP_CMP_MASKED_EQ, bits, 0}; }

// The calls whose arguments say what they do, each allowed only as the
// daemon makes it.
void allow_narrowed(FilterRules& rules, const ConfinedDescriptors& descriptors) {
  // The step, and only of the realtime clock: ADJ_SETOFFSET | ADJ_NANO in
  // one call, else the setting. The modes of clock_adjtime lie in the timex
  // its second argument points to, which the filter cannot read; what they
  // could do beside the step (frequency, tick, leap flags) is no more than
  // the setting itself allows.
  for (const int call :
       {SCMP_SYS(clock_adjtime), SCMP_SYS(clock_adjtime64), SCMP_SYS(clock_settime), SCMP_SYS(clock_settime64)}) {
    rules.allow(call, {argument_is(0, CLOCK_REALTIME)});
  }
  // futex only to wake: a dynamically linked C++ runtime's first exception
  // (a refusal of the rule once confined) ends the unwinder's pthread_once
  // with a wake of waiters, which one thread never has.
  for (const int call : {SCMP_SYS(futex), SCMP_SYS(futex_time64)}) {
    rules.allow(call, {argument_is(1, FUTEX_WAKE_PRIVATE)});
  }
  // ioctl only to set the RTC (its second argument, the request).
  rules.allow(SCMP_SYS(ioctl), {argument_is(1, RTC_SET_TIME)});
  // tgkill only as abort() raises SIGABRT at this process, whose one thread
  // has the process's id.
  const auto self = static_cast<scmp_datum_t>(getpid());
  rules.allow(SCMP_SYS(tgkill), {argument_is(0, self), argument_is(1, self), argument_is(2, SIGABRT)});
  // Memory for the allocator, never executable (its third argument).
  for (const int call : {SCMP_SYS(mmap), SCMP_SYS(mmap2), SCMP_SYS(mprotect)}) {
    rules.allow(call, {argument_lacks(2, PROT_EXEC)});
  }
  // A datagram only on the sockets connected to the service manager (a
  // state) and to syslog (a log line), to no other address: send(2) is
  // sendto with no destination (its fifth argument), and a call of its own
  // on armhf.
  for (const int socket_fd : {descriptors.notify_fd, descriptors.syslog_fd}) {
    if (socket_fd < 0) continue;
    const auto on_socket = argument_is(0, static_cast<scmp_datum_t>(socket_fd));
    rules.allow(SCMP_SYS(sendto), {on_socket, argument_is(4, 0)});
    rules.allow(SCMP_SYS(send), {on_socket});
  }
  // The zone file's directories, watched again before each new reading: on
  // its own descriptor, with its one mask. Which directories, the filter
  // cannot see (a path); Landlock does not govern inotify either: what
  // bounds them is the user's right to read a directory.
  if (descriptors.zone_watch_fd >= 0) {
    rules.allow(SCMP_SYS(inotify_add_watch), {argument_is(0, static_cast<scmp_datum_t>(descriptors.zone_watch_fd)),
                                              argument_is(2, zone_watch_mask)});
  }
}

// The filter takes only the native architecture's calls: another's (i386 on
// x86-64, 32-bit ARM on arm64) and the x32 calls of x86-64 (the x32 bit set)
// kill the process, libseccomp's answer to a foreign architecture.
ConfinementFailure install_filter(const ConfinedDescriptors& descriptors) {
  struct sigaction action {};
  action.sa_sigaction = forbidden_call;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGSYS, &action, nullptr) != 0) return {"catch forbidden system calls", errno};

  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_TRAP);
  if (filter == nullptr) return {"build the system-call filter", ENOMEM};
  FilterRules rules(filter);
  for (const int call : allowed_calls) rules.allow(call);
  for (const int call : allowed_calls_of_armhf) rules.allow(call);
  if (sanitizer_runtime) {
    for (const int call : allowed_calls_of_sanitizer_builds) rules.allow(call);
  }
  allow_narrowed(rules, descriptors);
  int failure = rules.failure();
  if (failure == 0) failure = seccomp_load(filter);
  seccomp_release(filter);
  if (failure != 0) return {"install the system-call filter", -failure};
  return {};
}
}  // namespace

void release_start_up_memory() { malloc_trim(0); }

Confinement confine_process(const ConfinedFiles& files, const ConfinedDescriptors& descriptors) {
  if (has_uid_zero().any) return {{"run confined as uid 0: the daemon becomes its own user at start", EPERM}};
#ifdef SCD_SANITIZER_RUNTIME
  // The leak check stops the world with calls no filter allows: it is made
  // now, in place of the one at the end.
  __lsan_do_leak_check();
#endif
  if (ConfinementFailure failure = keep_only_cap_sys_time()) return {failure};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return {{"set no_new_privs", errno}};
  // Landlock before the filter, which has no place for its calls.
  Confinement confinement;
  confinement.landlock = restrict_files(files);
  if (confinement.landlock != 0 && confinement.landlock != ENOSYS && confinement.landlock != EOPNOTSUPP) {
    return {{"restrict the files with Landlock", confinement.landlock}};
  }
  confinement.failure = install_filter(descriptors);
  return confinement;
}

}  // namespace scd
