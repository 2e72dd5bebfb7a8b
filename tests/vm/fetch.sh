#!/usr/bin/env bash
# fetch.sh ARCHITECTURE ITEM...: prints, one a line, the path of each ITEM of
# the test machine of ARCHITECTURE (Debian's name: amd64, arm64, armhf):
#   kernel   the vmlinuz of Debian's current kernel (the concrete
#            linux-image-6.1.*-FLAVOUR that linux-image-FLAVOUR depends on;
#            the flavour is the architecture's name, on armhf armmp-lpae, for
#            a Cortex-A15 with the large physical address extension)
#   busybox  the static busybox of busybox-static
# Each package is downloaded once into the download cache (cache.sh: by
# default ~/.cache/seasonal-clock-daemon/debian/NAME_VERSION_ARCH), only the
# part the machines use unpacked (the kernel's boot/, not its modules). The
# first fetch says on standard error what it downloads and where. Needs no
# root: apt-get download and dpkg-deb (another architecture's packages need
# it added to apt, as scripts/install-test-packages does). Exits non-zero,
# with the reason on standard error, when a package cannot be fetched.
set -euo pipefail
architecture=${1:?usage: fetch.sh ARCHITECTURE ITEM...}
shift
packages=()
source "$(dirname "$0")/cache.sh"
case $architecture in
  amd64 | arm64) flavour=$architecture ;;
  armhf) flavour=armmp-lpae ;;
  *) echo "fetch.sh: no kernel known for $architecture" >&2; exit 1 ;;
esac

# What apt has now of the packages an item needs, the candidates' stanzas,
# asked once (apt-cache takes seconds a call where apt keeps no binary cache).
for item in "$@"; do
  case $item in
    kernel) packages+=("linux-image-$flavour:$architecture") ;;
    busybox) packages+=("busybox-static:$architecture") ;;
    *) echo "fetch.sh: no item $item (kernel or busybox)" >&2; exit 1 ;;
  esac
done
stanzas=$(apt-cache show --no-all-versions "${packages[@]}" 2>/dev/null) || true

# field PACKAGE NAME: the field NAME of PACKAGE's stanza.
field() {
  awk -v package="$1" -v name="$2:" 'BEGIN { RS = "" }
    $0 ~ "(^|\n)Package: " package "(\n|$)" { n = split($0, lines, "\n")
      for (i = 1; i <= n; i++) if (index(lines[i], name " ") == 1) { print substr(lines[i], length(name) + 2); exit } }' <<<"$stanzas"
}

# unpack PACKAGE MEMBER DIR: PACKAGE downloaded into DIR, and only MEMBER (a
# path in it, such as ./boot) unpacked there.
unpack() {
  local package=$1 member=$2 dir=$3 size
  size=$(apt-cache show --no-all-versions "$package" 2>/dev/null | awk '/^Size:/ {printf "%.1f MB", $2 / 1e6; exit}')
  echo "Downloading $package (${size:-size unknown}) into ${dir%.partial} with apt-get download, once." >&2
  if ! (cd "$dir" && apt-get download -q "$package" >&2); then
    echo "fetch.sh: 'apt-get download $package' failed (run 'apt-get update' as root?)" >&2
    return 1
  fi
  dpkg-deb --fsys-tarfile "$dir"/*.deb | tar -x -C "$dir" "$member" || {
    echo "fetch.sh: no $member in $package" >&2
    return 1
  }
  rm -f "$dir"/*.deb
}

# The kernel: the concrete linux-image-6.1.*-FLAVOUR at the version that the
# meta package depends on, in the folder its file is named for
# (NAME_VERSION_ARCH, without the version's epoch, as Debian names files).
kernel() {
  local depends package version dir kernel
  depends=$(field "linux-image-$flavour" Depends)
  read -r package version <<<"$(sed -n "s/^\(linux-image-[0-9][^ ]*-$flavour\) (= \([^)]*\)).*/\1 \2/p" <<<"$depends")"
  [ -n "$package" ] || { echo "fetch.sh: apt knows no linux-image-$flavour:$architecture (run 'apt-get update' as root)" >&2; return 1; }
  dir=$(cache_item "debian/${package}_${version#*:}_$architecture" unpack "$package:$architecture" ./boot)
  kernel=$(find "$dir/boot" -maxdepth 1 -name "vmlinuz-*-$flavour" | sort | tail -n 1)
  [ -n "$kernel" ] || { echo "fetch.sh: no vmlinuz in $package" >&2; return 1; }
  echo "$kernel"
}

# busybox: in the folder its package file is named for.
busybox() {
  local file dir
  file=$(field busybox-static Filename)
  [ -n "$file" ] || { echo "fetch.sh: apt knows no busybox-static:$architecture (run 'apt-get update' as root)" >&2; return 1; }
  file=${file##*/}
  dir=$(cache_item "debian/${file%.deb}" unpack "busybox-static:$architecture" ./bin/busybox)
  echo "$dir/bin/busybox"
}

for item in "$@"; do "$item"; done
