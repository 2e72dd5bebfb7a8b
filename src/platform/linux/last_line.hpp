#pragma once
// A program's last line on standard error and its exit status. The core
// only raises a ProgramEnd (base/program_end.hpp); each program's main
// catches it and ends here, with one line and the status the end names:
//
//   seasonal-clock-daemon: cannot set the clock: Operation not permitted
//   seasonal-clock-daemon: internal failure: std::bad_alloc
//
// Where the daemon cannot end through its main (the C++ runtime gave up, a
// call outside the system-call filter), end_with_internal_failure writes
// the line with write(2) and ends with _exit(2) alone: safe in a signal
// handler, and on the filter's list.

#include <exception>
#include <initializer_list>
#include <string_view>

#include "base/program_end.hpp"

namespace scd {

// The daemon's name, which begins each line it ends with.
inline constexpr const char* daemon_program_name = "seasonal-clock-daemon";

// Writes "<program>: <message>" on standard error; returns the end's exit
// status, for a program that ends by returning from main.
int report_program_end(const char* program, const ProgramEnd& end);

// Reports the end and exits with its status.
[[noreturn]] void end_program(const char* program, const ProgramEnd& end);

// The same for any other exception: "<program>: internal failure: " and its
// what(), status 70.
[[noreturn]] void end_program(const char* program, const std::exception& failure);

// The daemon's "internal failure: " line from the parts, then status 70.
[[noreturn]] void end_with_internal_failure(std::initializer_list<std::string_view> parts);

}  // namespace scd
