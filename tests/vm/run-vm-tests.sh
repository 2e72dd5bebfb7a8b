#!/usr/bin/env bash
# run-vm-tests.sh WORK_DIR DAEMON HELPER...: boots the test machine twice:
# once for guest/scenarios.sh, once for guest/reboot.sh (a machine that
# reboots once within the same qemu, for the battery-backed clock), and
# passes when every scenario passed. With VM_ARCH=arm64 or armhf
# (machine.sh), the machine of that architecture boots once, for its share
# of the scenarios. Exit 77 (skipped) when qemu or the Debian packages are
# not at hand.
set -uo pipefail
work=$1
shift
source "$(dirname "$0")/machine.sh"

if ! vm_have_qemu; then
  [ "$(id -u)" -eq 0 ] && { echo "FAIL: running as root, so ./scripts/test should have installed it"; exit 1; }
  echo "SKIPPED: the VM tests need qemu"
  exit 77
fi
mkdir -p "$work"
vm_fetch || { echo "SKIPPED: cannot fetch the Debian kernel or busybox-static (no network or no apt lists?)"; exit 77; }
vm_initramfs "$work/initramfs.cpio" "$@" || { echo "FAIL: cannot build the initramfs"; exit 1; }
echo "Kernel: $VM_KERNEL"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# boot MODE CONSOLE TIMEOUT: one run of the machine, its SCD- lines and its
# time printed; fails unless it ended with SCD-DONE and no failed check.
boot() {
  local mode=$1 console=$2 started elapsed qemu_status passed failed
  started=$(date +%s.%N)
  VM_TIMEOUT=$3 vm_run "$work/initramfs.cpio" "$mode" "$console"
  qemu_status=$?
  elapsed=$(echo "$started $(date +%s.%N)" | awk '{ printf "%.1f", $2 - $1 }')
  tr -d '\r' <"$console" | grep -E '^SCD-'
  echo "SCD-TIME $mode: ${elapsed} s from the first boot to power-off, $(grep -c '^SCD-BEGIN' "$console") boots, accelerator ${VM_ACCEL_USED:-none}"
  passed=$(tr -d '\r' <"$console" | grep -c '^SCD-RESULT PASS')
  failed=$(tr -d '\r' <"$console" | grep -c '^SCD-RESULT FAIL')
  if [ "$qemu_status" -ne 0 ] || ! grep -q '^SCD-DONE' "$console" || [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
    fail "$mode: qemu status $qemu_status, $passed checks passed, $failed failed; console (last 60 lines):"
    tr -d '\r' <"$console" | tail -n 60
    return 1
  fi
  echo "$mode: $passed checks passed"
}

boot test "$work/console.log" "${VM_TEST_TIMEOUT:-720}"
consoles=$work/console.log
if [ "$VM_ARCH" = amd64 ]; then
  # The second run takes the accelerator that served the first: no new try
  # of KVM. The reboot of its guest boots it again in the same qemu.
  console=$work/console-reboot.log
  consoles="$consoles $console"
  VM_REBOOT=yes SCD_VM_ACCEL=${VM_ACCEL_USED:-} boot reboot "$console" 240
  boots=$(grep -c '^SCD-BEGIN' "$console")
  if [ "$boots" -ne 2 ] || ! grep -q '^SCD-REBOOTING' "$console" || ! grep -q '^SCD-RESULT PASS rtc-reboot' "$console"; then
    fail "reboot: expected a first boot that ends in SCD-REBOOTING and a second that passes rtc-reboot; saw $boots boots"
  fi
fi
# spread KEY: the smallest and largest value of KEY= over the steps that
# the machines' scenarios measured.
spread() {
  # shellcheck disable=SC2086
  cat $consoles | tr -d '\r' | grep '^SCD-FIGURE' | grep -o " $1=[-0-9.]*" | cut -d= -f2 |
    awk -v key="$1" 'NR == 1 || $1 < min { min = $1 } NR == 1 || $1 > max { max = $1 }
      END { printf "SCD-FIGURE spread %s steps=%d min=%s max=%s\n", key, NR, min, max }'
}
echo "SCD-FIGURE architecture $VM_ARCH"
# Step minus instant, from the watch's last sample before the step and from
# its first one after it; step size minus the shift.
spread instant_error_s
spread instant_after_s
spread size_error_ns
# The resident set while the daemon sleeps.
spread rss_kib
[ "$failures" -eq 0 ] || exit 1
echo "All checks passed"
