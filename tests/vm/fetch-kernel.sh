#!/usr/bin/env bash
# fetch-kernel.sh DESTDIR: unpacks Debian's current amd64 kernel package
# (the concrete linux-image-6.1.*-amd64 that linux-image-amd64 depends on)
# into DESTDIR and prints the path of its vmlinuz on standard output.
# Needs no root: apt-get download + dpkg -x, said with its size on standard
# error before it starts. Does nothing when DESTDIR already holds a kernel. Exits non-zero, with the reason on standard error,
# when the package cannot be fetched.
set -euo pipefail
dest=${1:?usage: fetch-kernel.sh DESTDIR}

find_vmlinuz() {
  { find "$dest/boot" -maxdepth 1 -name 'vmlinuz-*-amd64' 2>/dev/null || true; } | sort | tail -n 1
}

kernel=$(find_vmlinuz)
if [ -z "$kernel" ]; then
  package=$(apt-cache depends linux-image-amd64 2>/dev/null |
            awk '/Depends: linux-image-[0-9].*-amd64$/ {print $2; exit}')
  if [ -z "$package" ]; then
    echo "fetch-kernel.sh: apt knows no linux-image-amd64 (run 'apt-get update' as root)" >&2
    exit 1
  fi
  mkdir -p "$dest"
  size=$(apt-cache show --no-all-versions "$package" 2>/dev/null | awk '/^Size:/ {printf "%.1f MB", $2 / 1e6; exit}')
  echo "Downloading $package (${size:-size unknown}) into $dest with apt-get download, once." >&2
  download=$(mktemp -d "$dest/.download.XXXXXX")
  trap 'rm -rf "$download"' EXIT
  if ! (cd "$download" && apt-get download -q "$package" >&2); then
    echo "fetch-kernel.sh: 'apt-get download $package' failed" >&2
    exit 1
  fi
  dpkg -x "$download"/*.deb "$dest"
  kernel=$(find_vmlinuz)
  [ -n "$kernel" ] || { echo "fetch-kernel.sh: no vmlinuz in $package" >&2; exit 1; }
fi
echo "$kernel"
