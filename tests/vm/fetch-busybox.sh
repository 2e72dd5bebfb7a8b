#!/usr/bin/env bash
# fetch-busybox.sh DESTDIR: unpacks Debian's busybox-static package into
# DESTDIR and prints the path of the static busybox on standard output.
# Needs no root: apt-get download + dpkg -x, said with its size on standard
# error before it starts. Does nothing when DESTDIR already holds it. Exits non-zero, with the reason on standard error, when
# the package cannot be fetched.
set -euo pipefail
dest=${1:?usage: fetch-busybox.sh DESTDIR}
busybox=$dest/bin/busybox

if [ ! -x "$busybox" ]; then
  mkdir -p "$dest"
  size=$(apt-cache show --no-all-versions busybox-static 2>/dev/null | awk '/^Size:/ {printf "%.1f MB", $2 / 1e6; exit}')
  echo "Downloading busybox-static (${size:-size unknown}) into $dest with apt-get download, once." >&2
  download=$(mktemp -d "$dest/.download.XXXXXX")
  trap 'rm -rf "$download"' EXIT
  if ! (cd "$download" && apt-get download -q busybox-static >&2); then
    echo "fetch-busybox.sh: 'apt-get download busybox-static' failed (run 'apt-get update' as root?)" >&2
    exit 1
  fi
  dpkg -x "$download"/*.deb "$dest"
  [ -x "$busybox" ] || { echo "fetch-busybox.sh: no bin/busybox in busybox-static" >&2; exit 1; }
fi
echo "$busybox"
