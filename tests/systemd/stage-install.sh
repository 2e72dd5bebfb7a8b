#!/usr/bin/env bash
# stage-install.sh BUILD_DIR STAGE_DIR: installs the build as the Debian
# package would (prefix /usr) into STAGE_DIR, with a plain `cmake --install`:
# the programs come stripped, and nothing that belongs to the package alone
# (its changelog, lintian's overrides) is installed.
set -euo pipefail
build=$1 stage=$2
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
files=$(find "$stage" -type f | sed "s|^$stage||" | sort)
echo "$files"
failed=0
for program in /usr/sbin/seasonal-clock-daemon /usr/bin/seasonal-clock-plan; do
  sections=$(readelf -S -W "$stage$program" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\).*/\1/p' | grep -xE '\.symtab|\.debug_info|\.comment|\.note' || true)
  [ -z "$sections" ] || { echo "$program is not stripped: $(tr '\n' ' ' <<<"$sections")"; failed=1; }
done
packaging_only=$(grep -E '/lintian/|changelog\.Debian' <<<"$files" || true)
[ -z "$packaging_only" ] || { echo "installed files of the package alone: $packaging_only"; failed=1; }
exit $failed
