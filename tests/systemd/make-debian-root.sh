#!/usr/bin/env bash
# make-debian-root.sh WORK_DIR: prints the path of a minimal Debian 12 with
# systemd, packed as an initramfs the kernel unpacks as its root file
# system. It is made once by debootstrap into the download cache
# (tests/vm/cache.sh: debian-root/SUITE-ARCH-DIGEST/root.cpio, named by the
# digest of its package list), so that build trees and clean checkouts
# reuse it; debootstrap's log goes to WORK_DIR. Needs root. Exits 77 when
# debootstrap cannot fetch the packages.
set -euo pipefail
work=$1
here=$(dirname "$0")
source "$here/../vm/cache.sh"
suite=bookworm
architecture=amd64
# udev applies the package's rule for /dev/rtc0, as on any machine with
# systemd; the zone files and util-linux's hwclock are there as on a user's
# machine. A root made with another list has a name of its own.
packages=systemd,systemd-sysv,dbus,udev,tzdata,util-linux-extra
name=debian-root/$suite-$architecture-$(printf '%s' "$packages" | sha256sum | cut -c1-16)

# make_root DIR: the root made by debootstrap in DIR/root, packed as
# DIR/root.cpio; only the archive is kept.
make_root() {
  local root=$1/root mirror
  # The mirror this machine's apt uses (SCD_DEBIAN_MIRROR overrides it).
  if ! mirror=$("$here/../../scripts/debian-mirror"); then
    echo "SKIP: no Debian mirror known here (set SCD_DEBIAN_MIRROR)"
    return 77
  fi
  mkdir -p "$work"
  echo "debootstrap $suite ($architecture) with $packages into $SCD_CACHE_DIR/$name, once" >&2
  # In a mount namespace of its own: the file systems debootstrap mounts in
  # the root (/proc, /sys) go with it, on any exit, a timeout included.
  if ! unshare -m --propagation private debootstrap --variant=minbase --arch="$architecture" --include="$packages" \
       "$suite" "$root" "$mirror" > "$work/debootstrap.log" 2>&1; then
    tail -n 5 "$work/debootstrap.log"
    echo "SKIP: debootstrap could not fetch Debian from $mirror (see $work/debootstrap.log)"
    return 77
  fi
  # What the test machine never needs: documentation, locales, package lists.
  rm -rf "$root"/usr/share/{doc,man,info,locale}/* "$root"/var/cache/apt/* "$root"/var/lib/apt/lists/*
  # The test machine prints its results on the serial console; no logins.
  for unit in serial-getty@ttyS0.service getty@tty1.service; do
    ln -sf /dev/null "$root/etc/systemd/system/$unit" || return 1
  done
  echo scd-vm > "$root/etc/hostname" && : > "$root/etc/machine-id" || return 1
  (cd "$root" && find . -print0 | cpio --null -o -H newc --quiet) > "$1/root.cpio" || return 1
  rm -rf --one-file-system "$root"
}

dir=$(cache_item "$name" make_root) || exit $?
echo "$dir/root.cpio"
