#include "platform/linux/inherited_signals.hpp"

#include <cerrno>
#include <csignal>

namespace scd {

namespace {
volatile std::sig_atomic_t hangup_seen = 0;

using SignalHandler = void (*)(int);

struct sigaction action_of(SignalHandler handler) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  return action;
}

SignalHandler handler_of(int signal_number) {
  if (signal_number == SIGPIPE) return SIG_IGN;
  if (signal_number == SIGHUP) return [](int) { hangup_seen = 1; };  // only noted
  return SIG_DFL;
}
}  // namespace

int reset_inherited_signals() {
  int failure = 0;
  // Signals 1 .. NSIG-1, the real-time ones included.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
    const struct sigaction action = action_of(handler_of(signal_number));
    // The C library refuses the real-time signals it keeps for its threads
    // (EINVAL); they were never the caller's to set.
    if (sigaction(signal_number, &action, nullptr) != 0 && errno != EINVAL && failure == 0) failure = errno;
  }
  sigset_t none;
  sigemptyset(&none);
  if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0 && failure == 0) failure = errno;
  return failure;
}

bool take_hangup() {
  if (hangup_seen == 0) return false;
  hangup_seen = 0;
  return true;
}

}  // namespace scd
