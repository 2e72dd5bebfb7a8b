#pragma once
// The ways the program ends. The core raises them and prints nothing: they
// travel up to the program's main, which reports them in one place with one
// line on standard error and the exit status below
// (platform/linux/last_line.hpp). On the way three places catch one: the
// status to the service manager after a step, which says the next transition
// cannot be worked out and leaves it to the next pass to end the program; a
// zone file that changed and can no longer serve, which logs why and throws
// it on; and the plan tool's run, which shows the daemon's end at the end of
// its plan.

#include <array>
#include <cstdarg>
#include <exception>

namespace scd {

// The exit statuses, each one kind of end; the daemon's manual (EXIT STATUS)
// tells them to the operator.
enum class ExitStatus : int {
  unusable_rule = 2,      // the parameter, the rule text or the start-up's settings (TZDIR,
                          // /etc/localtime) unusable, or a rule the daemon cannot serve
  clock_failure = 11,     // the clock could not be read or set, or a wait failed
  overflow = 12,          // arithmetic left its range
  state_unusable = 13,    // the state directory cannot be used, or another daemon holds it
  user_unusable = 67,     // started as root, the user it runs as is missing or has uid 0
  internal_failure = 70,  // anything else (memory exhausted, a confinement not made)
};

// Thrown by raise (and raise_overflow, raise_clock_failure); carries the
// one-line message.
class ProgramEnd : public std::exception {
 public:
  ProgramEnd(ExitStatus status, const char* format, std::va_list args);

  const char* what() const noexcept override { return message_.data(); }

  ExitStatus status() const { return status_; }
  int exit_status() const { return static_cast<int>(status_); }
  const char* message() const { return message_.data(); }

 private:
  ExitStatus status_;
  std::array<char, 512> message_{};
};

// An overflow (status 12): `what` names the operation that overflowed.
[[noreturn]] void raise_overflow(const char* what);

// A clock failure (status 11): a clock service failed. `service` says what
// could not be done ("set the clock"); `system_errno` is the operating
// system's reason, 0 when there is none; `hint`, when given, follows it in
// parentheses.
[[noreturn]] void raise_clock_failure(const char* service, int system_errno, const char* hint = nullptr);

// Ends the program with the status and a printf-style message: the one
// place a message is formatted into a ProgramEnd and thrown.
[[noreturn]] void raise(ExitStatus status, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace scd
