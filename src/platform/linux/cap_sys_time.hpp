#pragma once
// The one capability the daemon holds, read and set with capget(2) and
// capset(2) on the process's own sets.

namespace scd {

// Where CAP_SYS_TIME is in the process's sets, or the errno of capget
// (then neither).
struct CapSysTimeHeld {
  bool permitted = false;
  bool effective = false;
  int failure = 0;
};

CapSysTimeHeld read_cap_sys_time();

// Sets the process's permitted and effective capabilities to CAP_SYS_TIME
// alone, or to none when keep is false (the inheritable set emptied either
// way). Returns 0, or the errno of capset.
int set_only_cap_sys_time(bool keep);

}  // namespace scd
