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
source "$(dirname "$0")/cache.sh"
case $architecture in
  amd64 | arm64) flavour=$architecture ;;
  armhf) flavour=armmp-lpae ;;
  *) echo "fetch.sh: no kernel known for $architecture" >&2; exit 1 ;;
esac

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

# cached PACKAGE MEMBER: the cache's folder of PACKAGE's file (as apt names
# it now), unpacked there first when it is not.
cached() {
  local file
  file=$(apt-cache show --no-all-versions "$1" 2>/dev/null | awk '/^Filename:/ {print $2; exit}')
  [ -n "$file" ] || { echo "fetch.sh: apt knows no $1 (run 'apt-get update' as root)" >&2; return 1; }
  file=${file##*/}
  cache_item "debian/${file%.deb}" unpack "$1" "$2"
}

kernel() {
  local meta=linux-image-$flavour:$architecture package dir kernel
  package=$(apt-cache depends "$meta" 2>/dev/null |
            awk -v f="$flavour" '$1 == "Depends:" && $2 ~ "^linux-image-[0-9].*-" f "(:|$)" {print $2; exit}')
  [ -n "$package" ] || { echo "fetch.sh: apt knows no $meta (run 'apt-get update' as root)" >&2; return 1; }
  dir=$(cached "${package%%:*}:$architecture" ./boot)
  kernel=$(find "$dir/boot" -maxdepth 1 -name "vmlinuz-*-$flavour" | sort | tail -n 1)
  [ -n "$kernel" ] || { echo "fetch.sh: no vmlinuz in $package" >&2; return 1; }
  echo "$kernel"
}

busybox() {
  local dir
  dir=$(cached "busybox-static:$architecture" ./bin/busybox)
  echo "$dir/bin/busybox"
}

for item in "$@"; do
  case $item in
    kernel | busybox) "$item" ;;
    *) echo "fetch.sh: no item $item (kernel or busybox)" >&2; exit 1 ;;
  esac
done
