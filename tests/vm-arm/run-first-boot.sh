#!/usr/bin/env bash
# run-first-boot.sh WORK_DIR ARCHITECTURE DAEMON PLAN GUEST_CLOCK PROBE: boots
# Debian's kernel for ARCHITECTURE (arm64 or armhf) under qemu-system with
# software emulation (-M virt, whose PL031 is the RTC), with an initramfs
# of busybox-static, the target's static programs and guest/init.sh, and
# passes when every check in the guest passed. Exit 77 (skipped) when qemu
# or the Debian packages are not at hand.
set -uo pipefail
work=$1 architecture=$2 daemon=$3 plan=$4 guest_clock=$5 probe=$6
here=$(cd "$(dirname "$0")" && pwd)
case $architecture in
  arm64) qemu=qemu-system-aarch64 cpu=cortex-a57 ;;
  armhf) qemu=qemu-system-arm cpu=cortex-a15 ;;
  *) echo "FAIL: no machine known for $architecture"; exit 1 ;;
esac
# Emulated seconds are slow: the guest's checks wait on facts, this bounds
# the whole boot.
timeout_s=${VM_TIMEOUT:-300}

if ! command -v "$qemu" >/dev/null || ! command -v cpio >/dev/null; then
  [ "$(id -u)" -eq 0 ] && { echo "FAIL: running as root, so ./scripts/test should have installed $qemu and cpio"; exit 1; }
  echo "SKIPPED: needs $qemu (apt-get install qemu-system-arm) and cpio"
  exit 77
fi
mkdir -p "$work"
# The kernel and busybox from the download cache (tests/vm/cache.sh).
fetched=$("$here/../vm/fetch.sh" "$architecture" kernel busybox) ||
  { echo "SKIPPED: cannot fetch Debian's $architecture kernel or busybox-static (no apt lists for $architecture?)"; exit 77; }
{ read -r kernel && read -r busybox; } <<<"$fetched"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{bin,proc,sys,dev,tmp,usr/share/zoneinfo}
install -m 0755 "$busybox" "$root/bin/busybox"
install -m 0755 "$daemon" "$root/bin/seasonal-clock-daemon"
install -m 0755 "$plan" "$root/bin/seasonal-clock-plan"
install -m 0755 "$guest_clock" "$root/bin/scd-guest-clock"
install -m 0755 "$probe" "$root/bin/scd-confinement-probe"
install -m 0755 "$here/guest/init.sh" "$root/init"
# The test zones' Berlin (SCD_TEST_ZONEINFO, set by the suite; tests/zones).
cp -a "${SCD_TEST_ZONEINFO:?the suite sets SCD_TEST_ZONEINFO}/Test" "$root/usr/share/zoneinfo/" ||
  { echo "FAIL: no test zones at $SCD_TEST_ZONEINFO"; exit 1; }
(cd "$root" && find . -mindepth 1 | cpio -o -H newc -R 0:0 --quiet) >"$work/initramfs.cpio" ||
  { echo "FAIL: cannot build the initramfs"; exit 1; }
echo "Kernel: $kernel"

console=$work/console.log
started=$(date +%s.%N)
timeout "$timeout_s" "$qemu" -machine virt -cpu "$cpu" -smp 2 -m 256M -accel tcg \
  -nodefaults -no-user-config -display none -no-reboot -kernel "$kernel" -initrd "$work/initramfs.cpio" \
  -append "console=ttyAMA0 panic=-1 quiet loglevel=3" -serial "file:$console" </dev/null
qemu_status=$?
elapsed=$(echo "$started $(date +%s.%N)" | awk '{ printf "%.1f", $2 - $1 }')
tr -d '\r' <"$console" | grep -E '^SCD-'
echo "SCD-TIME $architecture: ${elapsed} s from qemu's start to power-off, software emulation"
passed=$(tr -d '\r' <"$console" | grep -c '^SCD-RESULT PASS')
failed=$(tr -d '\r' <"$console" | grep -c '^SCD-RESULT FAIL')
if [ "$qemu_status" -ne 0 ] || ! grep -q '^SCD-DONE' "$console" || [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
  echo "FAIL: $architecture: qemu status $qemu_status, $passed checks passed, $failed failed; console (last 60 lines):"
  tr -d '\r' <"$console" | tail -n 60
  exit 1
fi
echo "$passed passed, 0 failed"
