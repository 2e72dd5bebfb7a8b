#!/usr/bin/env bash
# make-debian-root.sh WORK_DIR: a minimal Debian 12 with systemd, made once by
# debootstrap into WORK_DIR/debian-root and packed as WORK_DIR/debian-root.cpio
# (an initramfs the kernel unpacks as its root file system). Later runs reuse
# both. Needs root. Exits 77 when debootstrap cannot fetch the packages.
set -euo pipefail
work=$1
root=$work/debian-root
image=$work/debian-root.cpio
# The mirror this machine's apt uses (SCD_DEBIAN_MIRROR overrides it).
if ! mirror=$("$(dirname "$0")/../../scripts/debian-mirror"); then
  echo "SKIP: no Debian mirror known here (set SCD_DEBIAN_MIRROR)"
  exit 77
fi

# udev applies the package's rule for /dev/rtc0, as on any machine with
# systemd; the zone files and util-linux's hwclock are there as on a user's
# machine. A root made with another list is made afresh.
packages=systemd,systemd-sysv,dbus,udev,tzdata,util-linux-extra

if [ "$(cat "$root/.complete" 2>/dev/null)" != "$packages" ]; then
  rm -rf "$root" "$root.partial" "$image"
  mkdir -p "$work"
  echo "debootstrap bookworm with $packages into $root (once)"
  if ! debootstrap --variant=minbase --include="$packages" \
       bookworm "$root.partial" "$mirror" > "$work/debootstrap.log" 2>&1; then
    tail -n 5 "$work/debootstrap.log"
    echo "SKIP: debootstrap could not fetch Debian from $mirror (see $work/debootstrap.log)"
    exit 77
  fi
  # What the test machine never needs: documentation, locales, package lists.
  rm -rf "$root.partial"/usr/share/{doc,man,info,locale}/* "$root.partial"/var/cache/apt/* \
         "$root.partial"/var/lib/apt/lists/*
  # The test machine prints its results on the serial console; no logins.
  for unit in serial-getty@ttyS0.service getty@tty1.service; do
    ln -sf /dev/null "$root.partial/etc/systemd/system/$unit"
  done
  echo scd-vm > "$root.partial/etc/hostname"
  : > "$root.partial/etc/machine-id"
  echo "$packages" > "$root.partial/.complete"
  mv "$root.partial" "$root"
fi

if [ ! -e "$image" ]; then
  (cd "$root" && find . -path ./.complete -prune -o -print0 | cpio --null -o -H newc --quiet) > "$image.partial"
  mv "$image.partial" "$image"
fi
echo "$image"
