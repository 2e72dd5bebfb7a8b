#pragma once
// The daemon's last line where it cannot end through its entry (the C++
// runtime gave up, a call outside the system-call filter):
//
//   seasonal-clock-daemon: internal failure: forbidden system call 999
//
// then exit status 70, with write(2) and _exit(2) alone: safe in a signal
// handler, and on the filter's list.

#include <initializer_list>
#include <string_view>

namespace scd {

// Writes the line's start, the parts and a line break on standard error,
// and ends the process.
[[noreturn]] void end_with_internal_failure(std::initializer_list<std::string_view> parts);

}  // namespace scd
