#!/usr/bin/env bash
# run-systemd-vm.sh SOURCE_DIR WORK_DIR PACKAGE_DIR: boots a minimal Debian 12
# with systemd under qemu (KVM when it works, else software emulation), with
# the project's Debian package and guest/scd-vm-test.sh, which installs it,
# runs the unit through a transition and its failure cases, and removes it;
# then installs the package of the release before (UPGRADE_FROM, built by
# release-package.sh), configures and runs it, and upgrades it to this one.
# Prints the guest's findings; fails on any that failed. Exits 77 (skip) when
# not root, when a tool is missing, or when Debian cannot be fetched.
set -euo pipefail
source_dir=$1 work=$2 packages=$3
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap, and a root-owned guest file system)"
for tool in debootstrap cpio qemu-system-x86_64; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/packages/ops.txt)"
done
deb=$(find "$packages" -maxdepth 1 -name 'seasonal-clock-daemon_*.deb' 2>/dev/null | sort | head -n 1)
[ -n "$deb" ] || { echo "no package in $packages (systemd_package_build makes it)"; exit 1; }
# The release the upgrade starts from: 1.0.0-1, whose rule file was a
# conffile. Without that commit in the history (a shallow clone) the guest
# says it cannot try the upgrade, and fails.
upgrade_from=0e9c0125078b7cb9fd68e23c551da4395f144b84
old_deb=$("$here/release-package.sh" "$source_dir" "$upgrade_from") || old_deb=

begin=$SECONDS
# The kernel (the busybox machine's own) and the root, from the download
# cache (tests/vm/cache.sh); this run's files stay in WORK_DIR.
kernel=$("$source_dir/tests/vm/fetch.sh" amd64 kernel) || skip "the Debian kernel could not be fetched"
base=$("$here/make-debian-root.sh" "$work") || exit $?
echo "kernel $kernel; root $base ($(du -m "$base" | cut -f1) MiB); ready after $((SECONDS - begin)) s"

# This run's files, appended to the cached root as a second cpio archive.
# The whole initrd, a copy of the root with them, is removed when the run ends.
run=$work/run
rm -rf "$run" && mkdir -p "$run/overlay/root" "$run/overlay/usr/local/sbin" \
  "$run/overlay/etc/systemd/system/multi-user.target.wants"
trap 'rm -f "$run/initrd.cpio"' EXIT
cp "$deb" "$run/overlay/root/seasonal-clock-daemon.deb"
[ -z "$old_deb" ] || cp "$old_deb" "$run/overlay/root/seasonal-clock-daemon-release-before.deb"
# A machine whose clock keeps local time, as the daemon is for: /etc/localtime
# names UTC (the guest checks it).
mkdir -p "$run/overlay/etc" "$run/overlay/usr/share/zoneinfo"
ln -s /usr/share/zoneinfo/Etc/UTC "$run/overlay/etc/localtime"
# Beside Debian's zone files, the tests' own (tests/zones), which the guest
# names: Debian's change with each tzdata release.
cp -a "${SCD_TEST_ZONEINFO:?the suite sets SCD_TEST_ZONEINFO}/Test" "$run/overlay/usr/share/zoneinfo/"
install -m 755 "$here/guest/scd-vm-test.sh" "$run/overlay/usr/local/sbin/scd-vm-test"
cp "$here/guest/scd-vm-test.service" "$run/overlay/etc/systemd/system/"
ln -s ../scd-vm-test.service "$run/overlay/etc/systemd/system/multi-user.target.wants/scd-vm-test.service"
# The test moves the clock on by years, which sets off the daily timers; the
# ones that run dpkg or apt would hold dpkg's lock just as the test installs
# or removes the package, so they are masked (a failure seen under software
# emulation).
for timer in apt-daily.timer apt-daily-upgrade.timer dpkg-db-backup.timer; do
  ln -s /dev/null "$run/overlay/etc/systemd/system/$timer"
done
(cd "$run/overlay" && find . | cpio -o -H newc --quiet) > "$run/overlay.cpio"
rm -rf "$run/overlay"
cat "$base" "$run/overlay.cpio" > "$run/initrd.cpio"

# One boot of the machine with ACCEL (kvm or tcg), in the background; its
# console goes to $run/console.log.
machine() {
  : > "$run/console.log"
  timeout 480 qemu-system-x86_64 -machine q35 -accel "$1" -cpu max -smp 2 -m 2048 \
    -kernel "$kernel" -initrd "$run/initrd.cpio" \
    -append "console=ttyS0 rdinit=/lib/systemd/systemd panic=-1 loglevel=3" \
    -display none -monitor none -serial "file:$run/console.log" -no-reboot -nic none </dev/null &
  qemu_pid=$!
}

# KVM when /dev/kvm opens and a guest actually runs under it (inside some
# virtual machines it opens and runs nothing); else software emulation.
# SCD_VM_ACCEL=kvm or tcg forces one.
accels=${SCD_VM_ACCEL:-}
if [ -z "$accels" ]; then
  accels=tcg
  if [ -r /dev/kvm ] && [ -w /dev/kvm ]; then accels="kvm tcg"; fi
fi
status=0
for accel in $accels; do
  boot=$SECONDS
  echo "booting ($accel)"
  machine "$accel"
  if [ "$accel" = kvm ] && [ -z "${SCD_VM_ACCEL:-}" ]; then
    until [ -s "$run/console.log" ] || [ $((SECONDS - boot)) -ge 30 ]; do sleep 0.5; done
    if [ ! -s "$run/console.log" ]; then
      kill "$qemu_pid"; wait "$qemu_pid" || true
      echo "no sign of the guest under KVM within 30 s: using software emulation"
      continue
    fi
  fi
  wait "$qemu_pid" || status=$?
  break
done
echo "machine ($accel) ran $((SECONDS - boot)) s (qemu status $status); whole test $((SECONDS - begin)) s"

# The guest's lines reach the console through the journal, behind a prefix.
results=$(sed -n 's/.*\(SCDVM .*\)$/\1/p' "$run/console.log" | tr -d '\r')
echo "$results"
if ! grep -q '^SCDVM DONE' <<<"$results"; then
  echo "the guest did not finish; console:"; tail -n 40 "$run/console.log"; exit 1
fi
passed=$(grep -c '^SCDVM RESULT [a-z_]* ok' <<<"$results" || true)
failed=$(grep -c '^SCDVM RESULT [a-z_]* FAIL' <<<"$results" || true)
echo "guest findings: $passed ok, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
