#include "platform/confinement/system_call_filter.hpp"

#include <linux/audit.h>
#include <linux/futex.h>
#include <linux/rtc.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/syscall.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <initializer_list>

#include "platform/linux/zone_file_watch.hpp"

namespace scd {

namespace {
// Each call with the path of the confined daemon that needs it, allowed
// whatever its arguments: they say nothing of what it reaches, or what it
// reaches is held by Landlock and the user's rights (a path is a pointer,
// which the filter cannot follow). The C library's calls in these paths are
// its system-call wrappers and its allocator only: no time-zone code, no
// locale or other file loaded on first use.
constexpr unsigned allowed_calls[] = {
    __NR_clock_gettime,     // each reading of the clocks, where the vDSO does not serve it
    __NR_clock_nanosleep,   // the one-day pause; the wait for the RTC's second
    __NR_timerfd_settime,   // the wait for the clock to read an instant
    __NR_ppoll,             // the same wait, on the timer and the zone file's watch
    __NR_read,              // the timer's expiry or cancellation; the watch's events; a zone's file
    __NR_inotify_rm_watch,  // a directory no longer watched
    __NR_readlinkat,        // the zone file's path resolved (realpath), to read it again
    __NR_statx,             // a zone file's kind and size, on its descriptor (fstat; armhf's, first)
    __NR_write,             // the record's content, a log line on standard error, the last message
    __NR_openat,            // the record's new file; the RTC, opened for each setting; a zone's file
    __NR_openat2,           // a zone's file, opened beneath the zoneinfo directory (Linux 5.6 and later)
    __NR_fsync,             // the record and its directory
    __NR_renameat,          // the record replaced whole
    __NR_renameat2,         // the same, where the C library uses it
    __NR_close,             // the record's file; the RTC after its setting; a zone's file
    __NR_capget,            // the check at start that the process may set the clock
    __NR_brk,               // memory for a log line, a record or a message
    __NR_munmap,
    __NR_mremap,
    __NR_madvise,          // the allocator giving memory back
    __NR_getrandom,        // the allocator's seed, in some C libraries and sanitizer builds
    __NR_sigaltstack,      // the sanitizer runtime, around its signal handling
    __NR_rt_sigreturn,     // the return from the SIGHUP handler
    __NR_restart_syscall,  // a relative sleep resumed after SIGSTOP and SIGCONT (the daemon's
                           // own sleeps are absolute: the kernel restarts them as they were)
    __NR_rt_sigprocmask,   // abort(), after a failed assertion or a corrupt heap: it blocks signals around
    __NR_getpid,           // raising SIGABRT at itself (then tgkill below)
    __NR_gettid,
    __NR_exit_group,  // the end: exit() after the last message, _exit() after a forbidden call
    __NR_exit,
};

// What differs between the architectures: the value of seccomp_data's arch,
// and the calls that only some have, or that one C library takes in place of
// another's.
#if defined(__x86_64__)
constexpr std::uint32_t native_architecture = AUDIT_ARCH_X86_64;
// The same paths through the older calls: poll, readlink, and fstat as
// newfstatat.
constexpr unsigned allowed_calls_of_the_architecture[] = {__NR_poll, __NR_readlink, __NR_newfstatat};
constexpr unsigned clock_setting_calls[] = {__NR_clock_adjtime, __NR_clock_settime};
constexpr unsigned futex_calls[] = {__NR_futex};
constexpr unsigned memory_mapping_calls[] = {__NR_mmap, __NR_mprotect};
constexpr unsigned pipe_calls[] = {__NR_pipe2, __NR_pipe};
#elif defined(__aarch64__)
constexpr std::uint32_t native_architecture = AUDIT_ARCH_AARCH64;
constexpr unsigned allowed_calls_of_the_architecture[] = {__NR_newfstatat};
constexpr unsigned clock_setting_calls[] = {__NR_clock_adjtime, __NR_clock_settime};
constexpr unsigned futex_calls[] = {__NR_futex};
constexpr unsigned memory_mapping_calls[] = {__NR_mmap, __NR_mprotect};
constexpr unsigned pipe_calls[] = {__NR_pipe2};
#elif defined(__arm__) && !defined(__ARMEB__)
constexpr std::uint32_t native_architecture = AUDIT_ARCH_ARM;
// 32-bit ARM with a 64-bit time_t (armhf): its C library takes the 64-bit
// time calls, examines a file with fstatat64 where statx fails, and returns
// from a handler without SA_SIGINFO (SIGHUP's) through sigreturn; it maps
// memory with mmap2 only.
constexpr unsigned allowed_calls_of_the_architecture[] = {
    __NR_poll,         __NR_readlink,  __NR_clock_gettime64, __NR_clock_nanosleep_time64, __NR_timerfd_settime64,
    __NR_ppoll_time64, __NR_fstatat64, __NR_sigreturn,
};
constexpr unsigned clock_setting_calls[] = {__NR_clock_adjtime, __NR_clock_adjtime64, __NR_clock_settime,
                                            __NR_clock_settime64};
constexpr unsigned futex_calls[] = {__NR_futex, __NR_futex_time64};
constexpr unsigned memory_mapping_calls[] = {__NR_mmap2, __NR_mprotect};
constexpr unsigned pipe_calls[] = {__NR_pipe2, __NR_pipe};
#else
#error "no system-call filter for this architecture"
#endif

// A build with the sanitizers only: their runtime tests memory before it
// reads it through a pipe (UBSan's check of an object's dynamic type, on
// each first call of a kind), which the daemon itself never makes.
#ifdef SCD_SANITIZER_RUNTIME
constexpr bool sanitizer_runtime = true;
#else
constexpr bool sanitizer_runtime = false;
#endif

// An argument's check: (argument & mask) == value.
struct ArgumentCheck {
  unsigned argument;
  std::uint64_t mask;
  std::uint64_t value;
};
ArgumentCheck argument_is(unsigned argument, std::uint64_t value) { return {argument, ~std::uint64_t{0}, value}; }
ArgumentCheck argument_lacks(unsigned argument, std::uint64_t bits) { return {argument, bits, 0}; }

// The arguments are 64 bits wide on a 64-bit architecture, both words
// checked; on a 32-bit one the kernel gives the low word only.
constexpr bool wide_arguments = sizeof(long) == 8;
constexpr bool big_endian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// The offset of the low or the high word of an argument in seccomp_data.
std::uint32_t argument_word(unsigned argument, bool high) {
  return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + sizeof(std::uint64_t) * argument +
                                    (high != big_endian ? 4 : 0));
}

sock_filter statement(std::uint16_t code, std::uint32_t k) { return BPF_STMT(code, k); }
sock_filter jump(std::uint16_t code, std::uint32_t k, std::uint8_t if_true, std::uint8_t if_false) {
  return BPF_JUMP(code, k, if_true, if_false);
}

// The program built rule by rule: each rule a block that allows its call, or
// jumps past itself to the next rule.
class FilterProgram {
 public:
  // Another architecture's calls, and x86-64's x32 calls, killed.
  FilterProgram() {
    add(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    add(jump(BPF_JMP | BPF_JEQ | BPF_K, native_architecture, 1, 0));
    add(statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_THREAD));
    load_number();
#ifdef __x86_64__
    // The number -1 (a call a tracer skipped) has the bit too: it is trapped
    // as any other number off the list.
    add(jump(BPF_JMP | BPF_JGE | BPF_K, __X32_SYSCALL_BIT, 0, 2));
    add(jump(BPF_JMP | BPF_JEQ | BPF_K, 0xffffffffU, 1, 0));
    add(statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_THREAD));
#endif
  }

  // The call allowed whatever its arguments.
  void allow(unsigned call) {
    if (!number_loaded_) load_number();
    add(jump(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
    add(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  }

  // The call allowed when each check holds.
  void allow(unsigned call, std::initializer_list<ArgumentCheck> checks) {
    if (!number_loaded_) load_number();
    const std::size_t start = program_.size();
    add(jump(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 0));
    for (const ArgumentCheck& check : checks) {
      for (const bool high : {false, true}) {
        if (high && !wide_arguments) continue;
        const auto mask = static_cast<std::uint32_t>(high ? check.mask >> 32 : check.mask);
        const auto value = static_cast<std::uint32_t>(high ? check.value >> 32 : check.value);
        if (mask == 0 && value == 0) continue;  // holds whatever the word
        add(statement(BPF_LD | BPF_W | BPF_ABS, argument_word(check.argument, high)));
        number_loaded_ = false;
        if (mask != 0xffffffffU) add(statement(BPF_ALU | BPF_AND | BPF_K, mask));
        add(jump(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 0));
      }
    }
    add(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    // Each failed comparison jumps past the block.
    for (std::size_t at = start; at + 1 < program_.size(); ++at) {
      if (BPF_CLASS(program_[at].code) == BPF_JMP)
        program_[at].jf = static_cast<std::uint8_t>(program_.size() - at - 1);
    }
  }

  // The rest trapped: SIGSYS, whose handler names the call.
  std::vector<sock_filter> trap_the_rest() {
    add(statement(BPF_RET | BPF_K, SECCOMP_RET_TRAP));
    return program_;
  }

 private:
  void add(const sock_filter& instruction) { program_.push_back(instruction); }
  void load_number() {
    add(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    number_loaded_ = true;
  }

  std::vector<sock_filter> program_;
  bool number_loaded_ = false;
};

// The calls whose arguments say what they do, each allowed only as the
// daemon makes it.
void allow_narrowed(FilterProgram& filter, const ConfinedDescriptors& descriptors, pid_t self) {
  // The step, and only of the realtime clock: ADJ_SETOFFSET | ADJ_NANO in
  // one call, else the setting. The modes of clock_adjtime lie in the timex
  // its second argument points to, which the filter cannot read; what they
  // could do beside the step (frequency, tick, leap flags) is no more than
  // the setting itself allows.
  for (const unsigned call : clock_setting_calls) filter.allow(call, {argument_is(0, CLOCK_REALTIME)});
  // futex only to wake: a dynamically linked C++ runtime's first exception
  // (a refusal of the rule once confined) ends the unwinder's pthread_once
  // with a wake of waiters, which one thread never has.
  for (const unsigned call : futex_calls) filter.allow(call, {argument_is(1, FUTEX_WAKE_PRIVATE)});
  // ioctl only to set the RTC (its second argument, the request).
  filter.allow(__NR_ioctl, {argument_is(1, RTC_SET_TIME)});
  // tgkill only as abort() raises SIGABRT at this process, whose one thread
  // has the process's id.
  const auto process = static_cast<std::uint64_t>(self);
  filter.allow(__NR_tgkill, {argument_is(0, process), argument_is(1, process), argument_is(2, SIGABRT)});
  // Memory for the allocator, never executable (its third argument).
  for (const unsigned call : memory_mapping_calls) filter.allow(call, {argument_lacks(2, PROT_EXEC)});
  // A datagram only on the sockets connected to the service manager (a
  // state) and to syslog (a log line), to no other address: send(2) is
  // sendto with no destination (its fifth argument), and a call of its own
  // on armhf.
  for (const int socket_fd : {descriptors.notify_fd, descriptors.syslog_fd}) {
    if (socket_fd < 0) continue;
    const ArgumentCheck on_socket = argument_is(0, static_cast<std::uint64_t>(socket_fd));
    filter.allow(__NR_sendto, {on_socket, argument_is(4, 0)});
#ifdef __NR_send
    filter.allow(__NR_send, {on_socket});
#endif
  }
  // The zone file's directories, watched again before each new reading: on
  // its own descriptor, with its one mask. Which directories, the filter
  // cannot see (a path); Landlock does not govern inotify either: what
  // bounds them is the user's right to read a directory.
  if (descriptors.zone_watch_fd >= 0) {
    filter.allow(__NR_inotify_add_watch, {argument_is(0, static_cast<std::uint64_t>(descriptors.zone_watch_fd)),
                                          argument_is(2, zone_watch_mask)});
  }
}
}  // namespace

std::vector<sock_filter> system_call_filter(const ConfinedDescriptors& descriptors, pid_t self) {
  FilterProgram filter;
  for (const unsigned call : allowed_calls) filter.allow(call);
  for (const unsigned call : allowed_calls_of_the_architecture) filter.allow(call);
  if (sanitizer_runtime) {
    for (const unsigned call : pipe_calls) filter.allow(call);
  }
  allow_narrowed(filter, descriptors, self);
  return filter.trap_the_rest();
}

}  // namespace scd
