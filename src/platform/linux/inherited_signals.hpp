#pragma once
// How the process ends other than by its own last line: by a signal, each
// with its default action whatever the starter set (but SIGPIPE ignored and
// SIGHUP only noted). (The C++ runtime giving up: platform/linux/terse_terminate.hpp.)
//
// The signal state a process inherits across exec: dispositions set to
// "ignore" and the blocked mask survive it. A daemon started with `&` from a
// shell script comes up with SIGINT and SIGQUIT ignored, and one started by
// systemd with SIGPIPE ignored:
//
//   /proc/PID/status before   SigIgn: 0000000000001006   SigBlk: 0000000000000000
//   after the reset           SigIgn: 0000000000001000   SigBlk: 0000000000000000
//                             SigCgt: 0000000000000001   (SIGHUP caught)
//
// Bit n-1 stands for signal n (SIGHUP 1, SIGINT 2, SIGQUIT 3, SIGPIPE 13);
// SIGKILL and SIGSTOP cannot be caught, ignored or blocked, and are left out.

namespace scd {

// Gives every signal its default action and unblocks them all, so that
// SIGTERM, SIGINT and SIGQUIT end the process wherever it was started from;
// but SIGPIPE is ignored (a log sink whose reader went away fails its write
// with EPIPE, and is dropped, instead of ending the daemon), and SIGHUP is
// caught and only noted (take_hangup): a new rule takes a restart. The
// handler does not restart calls, so a blocking wait returns EINTR and its
// caller can log the signal before it waits on. Returns 0, or the errno of
// the first call that failed.
int reset_inherited_signals();

// Whether SIGHUP came since the last call.
bool take_hangup();

}  // namespace scd
