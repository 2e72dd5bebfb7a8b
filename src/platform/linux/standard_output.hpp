#pragma once
// The end of what a program wrote on standard output, checked as GNU tools
// check it: text that could not be written (a full disk, a closed
// descriptor) ends the program with status 1 and one line on standard error,
//
//   seasonal-clock-plan: write error: No space left on device
//
// never with a silent 0.

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scd {

constexpr int write_error_status = 1;

// Says that the output was lost for `system_errno`; returns the status.
inline int report_write_error(const char* program, int system_errno) {
  std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(system_errno != 0 ? system_errno : EIO));
  return write_error_status;
}

// Hands what standard output holds to its file: 0 when all of it was
// written, else the write error reported and its status.
inline int finish_standard_output(const char* program) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  return report_write_error(program, errno);
}

}  // namespace scd
