#include <gtest/gtest.h>

#include <csignal>

#include "platform/linux/inherited_signals.hpp"

namespace scd {
namespace {

// A starter's signal state, ignored and blocked, is gone after the reset;
// SIGPIPE is ignored and SIGHUP caught, whatever was inherited.
TEST(InheritedSignals, IgnoredAndBlockedSignalsGetTheirDefault) {
  const int signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGCHLD, SIGRTMIN, SIGRTMAX};
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal_number : signals) {
    ASSERT_NE(std::signal(signal_number, SIG_IGN), SIG_ERR) << signal_number;
    sigaddset(&blocked, signal_number);
  }
  ASSERT_EQ(sigprocmask(SIG_SETMASK, &blocked, nullptr), 0);

  ASSERT_EQ(reset_inherited_signals(), 0);

  for (const int signal_number : signals) {
    struct sigaction action {};
    ASSERT_EQ(sigaction(signal_number, nullptr, &action), 0);
    if (signal_number == SIGPIPE) {
      EXPECT_EQ(action.sa_handler, SIG_IGN);
    } else if (signal_number == SIGHUP) {
      EXPECT_NE(action.sa_handler, SIG_DFL);
      EXPECT_NE(action.sa_handler, SIG_IGN);
      EXPECT_EQ(action.sa_flags & SA_RESTART, 0) << "a wait must see EINTR, to log it";
    } else {
      EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal_number;
    }
  }
  sigset_t now_blocked;
  ASSERT_EQ(sigprocmask(SIG_BLOCK, nullptr, &now_blocked), 0);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    EXPECT_FALSE(sigismember(&now_blocked, signal_number)) << "signal " << signal_number << " still blocked";
  }
}

// SIGHUP is only noted, once, and the process goes on.
TEST(InheritedSignals, SighupIsNotedOnce) {
  ASSERT_EQ(reset_inherited_signals(), 0);
  EXPECT_FALSE(take_hangup());
  ASSERT_EQ(raise(SIGHUP), 0);
  EXPECT_TRUE(take_hangup());
  EXPECT_FALSE(take_hangup());
  ASSERT_EQ(reset_inherited_signals(), 0);
}

}  // namespace
}  // namespace scd
