#!/usr/bin/env bash
# package_architecture.sh PACKAGE_DIR ARCHITECTURE: the package says it is
# for ARCHITECTURE, and both of its programs are static executables of it.
set -euo pipefail
packages=$1 architecture=$2
deb=$(ls "$packages"/seasonal-clock-daemon_*_"$architecture".deb)
dpkg-deb -I "$deb"
failed=0
declared=$(dpkg-deb -f "$deb" Architecture)
[ "$declared" = "$architecture" ] || { echo "FAIL: Architecture: $declared, expected $architecture"; failed=1; }

# readelf's Machine and Class for each Debian architecture.
case $architecture in
  arm64) machine=AArch64 class=ELF64 ;;
  armhf) machine=ARM class=ELF32 ;;
  *) echo "FAIL: no ELF machine known for $architecture"; exit 1 ;;
esac
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for program in usr/sbin/seasonal-clock-daemon usr/bin/seasonal-clock-plan; do
  header=$(readelf -h "$root/$program")
  grep -qE "Class: +$class" <<<"$header" && grep -qE "Machine: +$machine" <<<"$header" ||
    { echo "FAIL: $program is not a $class $machine program"; failed=1; }
  readelf -l "$root/$program" | grep -q 'INTERP' && { echo "FAIL: $program is not linked statically"; failed=1; }
  echo "$program: $class $machine, static"
done
exit $failed
