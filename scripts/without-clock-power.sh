# shellcheck shell=bash
# Sourced first by .ci/run and scripts/test: as root, the script runs again
# with CAP_SYS_TIME out of its bounding set, so that nothing it starts can
# move this machine's clock, whatever a test does. The test machines' clocks
# are their own (qemu needs no such right).
if [ "$(id -u)" -eq 0 ] && (((0x$(awk '$1 == "CapBnd:" {print $2}' /proc/self/status) >> 25) & 1)); then
  exec setpriv --bounding-set=-sys_time --inh-caps=-all --ambient-caps=-all -- "$0" "$@"
fi
