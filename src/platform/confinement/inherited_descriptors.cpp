/*
 * Closes descriptors from 3 up in one kernel call, looping over them only on ENOSYS.
 */
#include "platform/confinement/inherited_descriptors.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace scd {

int close_inherited_descriptors() {
  if (syscall(SYS_close_range, 3U, ~0U, 0U) == 0) return 0;
  if (errno != ENOSYS) return errno;
  // A kernel before Linux 5.9: each descriptor the limit allows.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return errno;
  // RLIM_INFINITY is too large to count to, so the loop then ends at 65535.
  const rlim_t last = limit.rlim_cur == RLIM_INFINITY ? 65'536 : limit.rlim_cur;
  for (rlim_t fd = 3; fd < last; ++fd) close(static_cast<int>(fd));
  return 0;
}

}  // namespace scd
