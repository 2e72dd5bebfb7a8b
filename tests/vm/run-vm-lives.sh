#!/usr/bin/env bash
# run-vm-lives.sh WORK_DIR JUDGE DAEMON HELPER...: the real-kernel lives
# (docs/simulation.md). JUDGE (scd-judge-lives) draws the plan of the lives
# from the seed; the test machine lives it with the real daemon
# (guest/lives.sh); JUDGE judges its account, checkpoint by checkpoint, by
# the simulator's clock. Passes when every life was lived and no checkpoint
# was wrong. The lives drawn: VM_LIVES (3), VM_LIVES_SEED (1),
# VM_LIVES_TRANSITIONS (3 for each life), and with VM_LIVES_EVERY_KIND=yes
# each kind of fault in turn first (scd-judge-lives --every-kind); with
# VM_LIVES_ONLY=L, only the L-th of the lives drawn (one lived again). Exit 77 (skipped) when qemu or
# the Debian packages are not at hand.
set -uo pipefail
work=$1
judge=$2
shift 2
source "$(dirname "$0")/machine.sh"
lives=${VM_LIVES:-3}
seed=${VM_LIVES_SEED:-1}
transitions=${VM_LIVES_TRANSITIONS:-3}

if ! vm_have_qemu; then
  [ "$(id -u)" -eq 0 ] && { echo "FAIL: running as root, so ./scripts/test should have installed it"; exit 1; }
  echo "SKIPPED: the VM lives need qemu"
  exit 77
fi
mkdir -p "$work"
vm_fetch || { echo "SKIPPED: cannot fetch the Debian kernel or busybox-static (no network or no apt lists?)"; exit 77; }
draw=(--seed "$seed" --lives "$lives" --transitions "$transitions")
[ "${VM_LIVES_EVERY_KIND:-}" = yes ] && draw+=(--every-kind)
[ -n "${VM_LIVES_ONLY:-}" ] && draw+=(--only-life "$VM_LIVES_ONLY")
plan_root=$(mktemp -d)
trap 'rm -rf "$plan_root"' EXIT
mkdir -p "$plan_root/guest"
"$judge" "${draw[@]}" --plan >"$plan_root/guest/lives.plan" || { echo "FAIL: cannot draw the plan"; exit 1; }
# The machine's first boot reads this time from its RTC (qemu's, on the
# host's clock); a boot after a reboot reads a time of the lives.
echo "first-boot $(date +%s)" >>"$plan_root/guest/lives.plan"
# The plan goes in an archive of its own after the machine's: the kernel
# unpacks both into its root.
initramfs=$work/initramfs-lives.cpio
vm_initramfs "$initramfs" "$@" || { echo "FAIL: cannot build the initramfs"; exit 1; }
vm_cpio "$plan_root" >>"$initramfs" || { echo "FAIL: cannot add the plan to the initramfs"; exit 1; }
echo "Kernel: $VM_KERNEL; seed $seed, $lives lives of $transitions transitions"

console=$work/console-lives.log
host_times=$work/host-times-lives.log
: >"$console"
: >"$host_times"
# Across a reboot the machine's monotonic clock starts again: the host's
# clock, read as each line of a reboot and of the boot after it comes, tells
# the time between them.
exec 5< <(exec tail -n +1 -F "$console" 2>/dev/null)
tail_pid=$!
while IFS= read -r line <&5; do
  case $line in
    *SCD-LIFE-RESUMED* | *'SCD-LIFE '*' reboot '*) echo "$(date +%s%N) ${line%$'\r'}" >>"$host_times" ;;
  esac
done &
reader_pid=$!
started=$(date +%s.%N)
# Each transition takes some 10 s of the machine's time, more under
# software emulation on a loaded machine; a reboot some 30 s. The same qemu
# boots the machine again after a reboot (VM_REBOOT).
VM_REBOOT=yes VM_TIMEOUT=${VM_LIVES_TIMEOUT:-$((120 + lives * transitions * 40))} vm_run "$initramfs" lives "$console"
qemu_status=$?
sleep 1
kill "$tail_pid" "$reader_pid" 2>/dev/null
wait "$reader_pid" 2>/dev/null
exec 5<&-
elapsed=$(echo "$started $(date +%s.%N)" | awk '{ printf "%.1f", $2 - $1 }')
tr -d '\r' <"$console" | grep -E '^SCD-(FIGURE|DONE|LIFE-ERROR|BEGIN)'
echo "SCD-TIME lives: ${elapsed} s from boot to power-off, accelerator ${VM_ACCEL_USED:-none}"
status=0
"$judge" "${draw[@]}" --judge "$console" --host-times "$host_times" || status=1
if [ "$qemu_status" -ne 0 ] || ! grep -q '^SCD-DONE' "$console"; then
  echo "FAIL: qemu status $qemu_status; console (last 60 lines):"
  tr -d '\r' <"$console" | tail -n 60
  status=1
fi
[ "$status" -eq 0 ] && echo "The lives passed" || echo "FAIL: the lives (their console: $console)"
exit "$status"
