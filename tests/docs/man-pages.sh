#!/usr/bin/env bash
# man-pages.sh MAN_DIR PLAN_TOOL ZIC: each page must be clean under
# `groff -ww -man -z` and render with `man --warnings -l` without a word on standard
# error; the examples of seasonal-clock-plan's output in its page must be
# what the tool prints today, and so must the daemon's lines for rule texts
# in its page. The tool looks zones up in a zoneinfo directory of the
# test's own, which holds the one zone the pages' refusals offer.
set -euo pipefail
man_dir=$1 plan=$2 zic=$3
command -v groff >/dev/null || { echo "SKIP: groff is not installed (scripts/packages/build.txt)"; exit 77; }
command -v man >/dev/null || { echo "SKIP: man is not installed (man-db, scripts/packages/build.txt)"; exit 77; }

zones=$(mktemp -d)
trap 'rm -rf "$zones"' EXIT
echo 'Z Europe/London 0 - GMT' >"$zones/tzdata.zi"
"$zic" -d "$zones" "$zones/tzdata.zi"
export TZDIR=$zones

failed=0
for page in "$man_dir"/*.[1-8]; do
  warnings=$(groff -ww -man -z "$page" 2>&1)
  rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  lines=$(MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)
  if [ -n "$warnings$rendered" ] || [ "$lines" -lt 20 ]; then
    echo "FAIL ${page##*/}: $lines lines"; echo "$warnings$rendered"; failed=1
  else
    echo "ok ${page##*/}: $lines lines, groff -ww clean"
  fi
done

# Wide enough that no example line is folded.
page_text=$(MANWIDTH=250 man -l "$man_dir/seasonal-clock-plan.1" 2>/dev/null | sed 's/^ *//')
while IFS='|' read -ra example; do
  missing=$("$plan" "${example[@]}" 2>&1 | sed 's/^ *//' | grep -vxF -f <(echo "$page_text") || true)
  if [ -n "$missing" ]; then
    echo "FAIL example ${example[*]}: not in the page:"; echo "$missing"; failed=1
  else
    echo "ok example ${example[*]}"
  fi
done <<'EXAMPLES'
--from|1996-01-15 09:30:00.250|--count|2
--from|1996-01-15 09:30:00.250|--count|2|--json
--year|2027|CET-1CEST,M3.5.0,M10.5.0/3
CET-1CES,13,-1,0,7200
EST5EDT,4,1,0,3600,4,1,0,7200,3600
London
EXAMPLES
# The daemon's lines for rule texts, as the plan tool (which reads a rule as
# the daemon does) prints them, in its page's DIAGNOSTICS: the environment,
# then the parameter.
daemon_text=$(MANWIDTH=250 man -l "$man_dir/seasonal-clock-daemon.8" 2>/dev/null | sed 's/^ *//')
while IFS='|' read -r environment rule; do
  read -ra assignments <<<"$environment"
  line=$(env "${assignments[@]}" "$plan" ${rule:+"$rule"} 2>&1 | sed 's/^seasonal-clock-plan:/seasonal-clock-daemon:/' || true)
  if grep -qxF -- "$line" <<<"$daemon_text"; then
    echo "ok diagnostic $environment $rule"
  else
    echo "FAIL diagnostic $environment $rule: not in the daemon's page: $line"; failed=1
  fi
done <<'DIAGNOSTICS'
TZ=CET-1CES,13|
|CET-1CES,3,x
|EST5EDT,4,10
SCD_RULE_FILE=/etc/default/seasonal-clock-daemon TZ=London|
|EST5EDT,4,1,0,3600,4,1,0,7200,3600
DIAGNOSTICS
exit $failed
