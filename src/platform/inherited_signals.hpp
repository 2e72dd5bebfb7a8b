#pragma once
// The signal state a process inherits across exec: dispositions set to
// "ignore" and the blocked mask survive it. A daemon started with `&` from a
// shell script comes up with SIGINT and SIGQUIT ignored:
//
//   /proc/PID/status before   SigIgn: 0000000000000006   SigBlk: 0000000000000000
//   after the reset           SigIgn: 0000000000000000   SigBlk: 0000000000000000
//
// Bit n-1 stands for signal n (SIGINT 2, SIGQUIT 3); SIGKILL and SIGSTOP
// cannot be caught, ignored or blocked, and are left out.

namespace scd {

// Gives every signal its default action and unblocks them all, so that
// SIGTERM, SIGINT and SIGQUIT end the process wherever it was started from.
// Returns 0, or the errno of the first call that failed.
int reset_inherited_signals();

}  // namespace scd
