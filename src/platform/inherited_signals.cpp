#include "platform/inherited_signals.hpp"

#include <cerrno>
#include <csignal>

namespace scd {

int reset_inherited_signals() {
  int failure = 0;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  // Signals 1 .. NSIG-1, the real-time ones included.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
    // The C library refuses the real-time signals it keeps for its threads
    // (EINVAL); they were never the caller's to set.
    if (sigaction(signal_number, &default_action, nullptr) != 0 && errno != EINVAL && failure == 0) failure = errno;
  }
  sigset_t none;
  sigemptyset(&none);
  if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0 && failure == 0) failure = errno;
  return failure;
}

}  // namespace scd
