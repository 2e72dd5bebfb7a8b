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
//
// The handler is the runtime's from the program's start: this file's object
// defines libstdc++'s default handler, so that a static program that links
// it leaves out libstdc++'s verbose one and, with it, the demangler it names
// the exception's type with (some 44 kB).

namespace scd {

// Installs the handler (again): for a build whose C++ library this file
// cannot give its first handler.
void report_terminate_on_standard_error();

}  // namespace scd
