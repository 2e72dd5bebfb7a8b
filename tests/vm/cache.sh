# shellcheck shell=bash
# The one download cache of the VM suites (tests/vm, tests/vm-arm,
# tests/systemd) and scripts/demo-vm (source it). It lies outside every build
# tree, so that build trees and clean checkouts share it:
# $SCD_CACHE_DIR when set, else ${XDG_CACHE_HOME:-~/.cache}/seasonal-clock-daemon.
# It holds Debian's packages as the machines use them, one folder a package
# file (debian/NAME_VERSION_ARCH: a newer version lands beside an older one),
# and the systemd machine's root (debian-root/SUITE-ARCH-DIGEST). Nothing
# depends on it being there; `rm -rf` of the folder clears it.

SCD_CACHE_DIR=${SCD_CACHE_DIR:-${XDG_CACHE_HOME:-~/.cache}/seasonal-clock-daemon}
export SCD_CACHE_DIR

# cache_item NAME MAKER [ARG...]: prints the path of the cache's folder NAME,
# made first when it is not there: MAKER ARG... fills NAME.partial (what it
# prints goes to standard error), which is then renamed to NAME. Suites that
# run at once make each item once: the making holds a lock on NAME.lock, and
# a reader sees the folder whole or not at all. Returns MAKER's status when
# it fails, leaving nothing behind.
cache_item() {
  local item=$SCD_CACHE_DIR/$1 status
  shift
  if [ ! -d "$item" ]; then
    mkdir -p "$(dirname "$item")" || return 1
    {
      flock 9 || return 1
      if [ ! -d "$item" ]; then
        # What a maker that was killed left (only ever in this file system:
        # a mount inside it, such as debootstrap's /proc, is left alone).
        rm -rf --one-file-system "$item.partial" && mkdir "$item.partial" || return 1
        "$@" "$item.partial" >&2 || {
          status=$?
          rm -rf --one-file-system "$item.partial"
          return $status
        }
        mv "$item.partial" "$item" || return 1
      fi
    } 9>"$item.lock"
  fi
  echo "$item"
}
