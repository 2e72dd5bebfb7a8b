#pragma once
// What the operator sees when the C++ runtime gives up (an exception thrown
// where none may pass, std::terminate called): one line on standard error,
//
//   seasonal-clock-daemon: internal failure: terminate called: std::bad_alloc
//
// and exit status 70, written with write(2) and _exit(2) alone, so that it
// works the same under the system-call filter. (glibc's abort, after a failed
// assertion or a corrupt heap, prints its own line and ends the process with
// SIGABRT; the filter allows what it needs.)

namespace scd {

void report_terminate_on_standard_error();

}  // namespace scd
