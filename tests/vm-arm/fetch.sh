#!/usr/bin/env bash
# fetch.sh ARCHITECTURE DESTDIR: unpacks Debian's kernel for ARCHITECTURE
# (arm64: linux-image-arm64; armhf: linux-image-armmp-lpae, the flavour for
# a Cortex-A15 with the large physical address extension) and its
# busybox-static into DESTDIR, once, and prints two lines: the kernel's
# vmlinuz and the static busybox. Needs no root: apt-get download + dpkg -x
# of the foreign architecture's packages, each said with its size on
# standard error first. Exits non-zero, with the reason on standard error,
# when a package cannot be fetched.
set -euo pipefail
architecture=${1:?usage: fetch.sh ARCHITECTURE DESTDIR}
dest=${2:?usage: fetch.sh ARCHITECTURE DESTDIR}
case $architecture in
  arm64) flavour=arm64 ;;
  armhf) flavour=armmp-lpae ;;
  *) echo "fetch.sh: no kernel known for $architecture" >&2; exit 1 ;;
esac

# unpack PACKAGE: apt-get download + dpkg -x into $dest.
unpack() {
  local size download
  size=$(apt-cache show --no-all-versions "$1" 2>/dev/null | awk '/^Size:/ {printf "%.1f MB", $2 / 1e6; exit}')
  echo "Downloading $1 (${size:-size unknown}) into $dest with apt-get download, once." >&2
  download=$(mktemp -d "$dest/.download.XXXXXX")
  if ! (cd "$download" && apt-get download -q "$1" >&2); then
    rm -rf "$download"
    echo "fetch.sh: 'apt-get download $1' failed (run 'dpkg --add-architecture $architecture; apt-get update' as root?)" >&2
    return 1
  fi
  dpkg -x "$download"/*.deb "$dest"
  rm -rf "$download"
}

find_vmlinuz() {
  { find "$dest/boot" -maxdepth 1 -name "vmlinuz-*-$flavour" 2>/dev/null || true; } | sort | tail -n 1
}

mkdir -p "$dest"
kernel=$(find_vmlinuz)
if [ -z "$kernel" ]; then
  # The concrete linux-image-6.1.*-FLAVOUR that the meta package depends on.
  package=$(apt-cache depends "linux-image-$flavour:$architecture" 2>/dev/null |
            awk -v f="$flavour" '$1 == "Depends:" && $2 ~ "^linux-image-[0-9].*-" f "(:|$)" {print $2; exit}')
  [ -n "$package" ] || { echo "fetch.sh: apt knows no linux-image-$flavour:$architecture" >&2; exit 1; }
  unpack "${package%%:*}:$architecture"
  kernel=$(find_vmlinuz)
  [ -n "$kernel" ] || { echo "fetch.sh: no vmlinuz in $package" >&2; exit 1; }
fi
busybox=$dest/bin/busybox
[ -x "$busybox" ] || unpack "busybox-static:$architecture"
[ -x "$busybox" ] || { echo "fetch.sh: no bin/busybox in busybox-static:$architecture" >&2; exit 1; }
echo "$kernel"
echo "$busybox"
