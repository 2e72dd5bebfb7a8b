#include "platform/confinement/linux_confinement.hpp"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string_view>
#include <vector>

#ifdef SCD_SANITIZER_RUNTIME
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/confinement/daemon_user.hpp"
#include "platform/confinement/system_call_filter.hpp"
#include "platform/linux/cap_sys_time.hpp"
#include "platform/linux/last_line.hpp"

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

// The filter (system_call_filter.hpp), with the handler of its trap.
ConfinementFailure install_filter(const ConfinedDescriptors& descriptors) {
  struct sigaction action {};
  action.sa_sigaction = forbidden_call;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGSYS, &action, nullptr) != 0) return {"catch forbidden system calls", errno};

  std::vector<sock_filter> instructions = system_call_filter(descriptors, getpid());
  const sock_fprog program{static_cast<unsigned short>(instructions.size()), instructions.data()};
  // prctl rather than seccomp(2): a service manager's own filter (systemd's
  // @system-service) refuses seccomp(2) but lets prctl through, and the
  // daemon, one thread here, needs none of seccomp(2)'s flags.
  if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0) {
    return {"install the system-call filter", errno};
  }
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
