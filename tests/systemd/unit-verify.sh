#!/usr/bin/env bash
# unit-verify.sh STAGE_DIR: `systemd-analyze verify` of the installed unit must
# print nothing. The check runs on a copy whose ExecStart= names the staged
# daemon, and finds the staged manual pages through MANPATH.
set -euo pipefail
stage=$1
command -v systemd-analyze >/dev/null || { echo "SKIP: systemd-analyze is not installed"; exit 77; }
command -v man >/dev/null || { echo "SKIP: man is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|^ExecStart=|ExecStart=$stage|" "$stage/lib/systemd/system/seasonal-clock-daemon.service" \
  > "$work/seasonal-clock-daemon.service"
output=$(MANPATH=$stage/usr/share/man systemd-analyze verify "$work/seasonal-clock-daemon.service" 2>&1) || status=$?
echo "${output:-systemd-analyze verify: clean}"
[ -z "$output" ] && [ "${status:-0}" -eq 0 ]
