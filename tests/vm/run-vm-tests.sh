#!/usr/bin/env bash
# run-vm-tests.sh WORK_DIR DAEMON CLOCK_WATCH RUN_AS_NOBODY: boots the test
# machine, which runs guest/scenarios.sh, and passes when every scenario
# passed. Exit 77 (skipped) when qemu or the Debian packages are not at hand.
set -uo pipefail
work=$1
source "$(dirname "$0")/machine.sh"

if ! vm_have_qemu; then
  [ "$(id -u)" -eq 0 ] && { echo "FAIL: running as root, so ./scripts/test should have installed it"; exit 1; }
  echo "SKIPPED: the VM tests need qemu"
  exit 77
fi
mkdir -p "$work"
vm_fetch "$work" || { echo "SKIPPED: cannot fetch the Debian kernel or busybox-static (no network or no apt lists?)"; exit 77; }
vm_initramfs "$work/initramfs.cpio" "$2" "$3" "$4" || { echo "FAIL: cannot build the initramfs"; exit 1; }

console=$work/console.log
echo "Kernel: $VM_KERNEL"
started=$(date +%s.%N)
VM_TIMEOUT=420 vm_run "$work/initramfs.cpio" test "$console"
qemu_status=$?
elapsed=$(echo "$started $(date +%s.%N)" | awk '{ printf "%.1f", $2 - $1 }')
tr -d '\r' <"$console" | grep -E '^SCD-'
echo "SCD-TIME ${elapsed} s from the first boot to power-off, accelerator ${VM_ACCEL_USED:-none}"

passed=$(tr -d '\r' <"$console" | grep -c '^SCD-RESULT PASS')
failed=$(tr -d '\r' <"$console" | grep -c '^SCD-RESULT FAIL')
if [ "$qemu_status" -ne 0 ] || ! grep -q '^SCD-DONE' "$console" || [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
  echo "FAIL: qemu status $qemu_status, $passed checks passed, $failed failed; console (last 60 lines):"
  tr -d '\r' <"$console" | tail -n 60
  exit 1
fi
echo "$passed checks passed"
