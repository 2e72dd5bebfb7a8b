#pragma once
// The confined daemon's system-call filter, a classic BPF program for
// seccomp(2). For each call the kernel runs it over the call's
// seccomp_data (architecture, number, arguments) and takes its answer:
//
//   another architecture's call (i386 on x86-64, 32-bit ARM on arm64)  kill
//   an x32 call on x86-64 (the x32 bit set in its number)              kill
//   a call on the list, with arguments its rule allows                 allow
//   any other call                                                     trap (SIGSYS)
//
// The program is a row of blocks, one a rule, each ending in "allow"; a
// rule that does not match jumps past its own block, to the next one:
//
//   load arch;  if != native: kill
//   load nr;    [x86-64: if >= x32 bit and != -1: kill]
//   if nr == read: allow                 (a call allowed whatever its arguments)
//   ...
//   load nr; if != ioctl: next rule      (a call narrowed by its arguments)
//     load args[1] (low word); if != RTC_SET_TIME: next rule
//     [64-bit: load args[1] (high word); if != 0: next rule]
//     allow
//   ...
//   trap
//
// The list says which path of the daemon needs each call.

#include <linux/filter.h>
#include <sys/types.h>

#include <vector>

#include "platform/confinement/linux_confinement.hpp"

namespace scd {

// The program for process `self` (the one thread that may signal itself),
// whose sockets and zone watch are `descriptors`.
std::vector<sock_filter> system_call_filter(const ConfinedDescriptors& descriptors, pid_t self);

}  // namespace scd
