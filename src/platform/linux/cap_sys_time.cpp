/*
 * Reads or replaces the capability sets of the calling thread (pid 0 in the header) by raw system
 * calls, each set split over two 32-bit words.
 */
#include "platform/linux/cap_sys_time.hpp"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace scd {

CapSysTimeHeld read_cap_sys_time() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return {false, false, errno};
  // CAP_SYS_TIME is 25, so this is word 0 and the mask 1 << 25.
  const __user_cap_data_struct& word = data[CAP_TO_INDEX(CAP_SYS_TIME)];
  return {(word.permitted & CAP_TO_MASK(CAP_SYS_TIME)) != 0, (word.effective & CAP_TO_MASK(CAP_SYS_TIME)) != 0, 0};
}

int set_only_cap_sys_time(bool keep) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (keep) {
    // capset cannot add to the permitted set: EPERM unless the capability is already there.
    data[CAP_TO_INDEX(CAP_SYS_TIME)].effective = CAP_TO_MASK(CAP_SYS_TIME);
    data[CAP_TO_INDEX(CAP_SYS_TIME)].permitted = CAP_TO_MASK(CAP_SYS_TIME);
  }
  return syscall(SYS_capset, &header, data) != 0 ? errno : 0;
}

}  // namespace scd
