#!/usr/bin/env bash
# unit-security.sh STAGE_DIR: prints the exposure figure of the installed unit
# by `systemd-analyze security --offline=yes` and fails above 1.0.
set -euo pipefail
unit=$1/lib/systemd/system/seasonal-clock-daemon.service
command -v systemd-analyze >/dev/null || { echo "SKIP: systemd-analyze is not installed"; exit 77; }

report=$(systemd-analyze security --offline=yes --no-pager "$unit" 2>&1 || true)
echo "$report" | grep -v '✓' || true
exposure=$(echo "$report" | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
[ -n "$exposure" ] || { echo "no exposure figure in the report"; exit 1; }
echo "exposure: $exposure (goal: at most 1.0)"
# --threshold counts in tenths and fails above it.
systemd-analyze security --offline=yes --threshold=10 --no-pager "$unit" >/dev/null 2>&1 ||
  { echo "exposure $exposure is above 1.0"; exit 1; }
