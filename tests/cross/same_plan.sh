#!/usr/bin/env bash
# same_plan.sh HOST_PLAN TARGET_PLAN [EMULATOR ARG...]: the target's plan
# tool, run under the emulator, prints the same plans as the host's for the
# years 2037 to 2100, as JSON and as text, for a zone name, a native rule
# and a zone of the southern hemisphere, the zones from the test zones
# (TZDIR, set by the suite). Exit 77 when the host's plan tool
# has not been built.
set -u
host=$1
target=$2
shift 2
emulator=("$@")
[ -x "$host" ] || { echo "SKIPPED: no host build of the plan tool at $host (cmake --build --preset default)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cases=0
span=(--from "2037-01-01 00:00:00" --until "2101-01-01 00:00:00")
# Each rule, with the passes it has from 2037 to 2100: two a year.
rules=("Test/Berlin" "CET-1CES,3,-1,0,7200,10,-1,0,10800,3600" "Test/Sydney")

for rule in "${rules[@]}"; do
  for form in --json text; do
    cases=$((cases + 1))
    options=("${span[@]}")
    [ "$form" = --json ] && options+=(--json)
    "$host" "${options[@]}" -- "$rule" >"$work/host" 2>&1
    host_status=$?
    "${emulator[@]}" "$target" "${options[@]}" -- "$rule" >"$work/target" 2>&1
    target_status=$?
    passes=$(grep -c '"transition":' "$work/host")
    [ "$form" = --json ] && [ "$passes" -ne 128 ] && {
      echo "FAIL: $rule: the host's plan has $passes passes, expected 128"
      failures=$((failures + 1))
      continue
    }
    if [ "$host_status" -ne 0 ] || [ "$target_status" -ne "$host_status" ] || ! cmp -s "$work/host" "$work/target"; then
      echo "FAIL: $rule ($form): host status $host_status, target status $target_status; first difference:"
      diff "$work/host" "$work/target" | head -n 10
      failures=$((failures + 1))
    fi
  done
done
echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
