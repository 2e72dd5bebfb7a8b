#include "platform/inherited_signals.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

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

namespace {
constexpr int internal_failure_status = 70;

void write_text(const char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

// The exception in flight, if any: its what() or a word for its kind.
const char* cause_of_termination() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "no exception in flight";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

[[noreturn]] void report_terminate() {
  const char* cause = cause_of_termination();
  write_text("seasonal-clock-daemon: internal failure: terminate called: ");
  // One line: a line break in the cause ends it.
  const char* end = std::strpbrk(cause, "\r\n");
  const std::size_t length = end == nullptr ? std::strlen(cause) : static_cast<std::size_t>(end - cause);
  if (length > 0 && write(STDERR_FILENO, cause, length) < 0) _exit(internal_failure_status);
  write_text("\n");
  _exit(internal_failure_status);
}
}  // namespace

void report_terminate_on_standard_error() { std::set_terminate(report_terminate); }

}  // namespace scd
