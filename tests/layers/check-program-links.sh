#!/usr/bin/env bash
# What each program links, read from its symbols: the daemon holds nothing
# of the simulated platform (platform/simulated/, nor the tests'
# SimulatedMachine), and the plan tool, which runs the daemon's cycle on the
# simulated clock, holds nothing of the tests' machine around it and nothing
# of the daemon's confinement (its system-call filter, whose trap handler,
# forbidden_call, no inlining removes: the filter names its address). Each
# program must also hold what the other may not (the plan SimulatedPlatform,
# the daemon the filter's handler), so that a program without symbols is
# refused rather than passed.
#
# usage: check-program-links.sh NM DAEMON PLAN
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 NM DAEMON PLAN" >&2
  exit 2
fi
nm_tool=$1 daemon=$2 plan=$3
findings=0

# expect PROGRAM "holds"|"lacks" PATTERN WHY
expect() {
  local program=$1 verdict=$2 pattern=$3 why=$4 count
  count=$("$nm_tool" -C "$program" 2>/dev/null | grep -cE "$pattern" || true)
  if [ "$verdict" = holds ] && [ "$count" -eq 0 ]; then
    echo "$(basename "$program") holds no symbol of $pattern, but $why"
    findings=$((findings + 1))
  elif [ "$verdict" = lacks ] && [ "$count" -ne 0 ]; then
    echo "$(basename "$program") holds $count symbols of $pattern, but $why"
    findings=$((findings + 1))
  fi
}

expect "$daemon" lacks 'scd::Simulated' "the daemon links no simulated platform"
expect "$daemon" holds 'scd::.*forbidden_call' "the daemon links its system-call filter"
expect "$plan" holds 'scd::SimulatedPlatform' "the plan tool runs the cycle on the simulated clock"
expect "$plan" lacks 'scd::SimulatedMachine|scd::SimulatedCrash' "the crashes and World are the tests' own"
expect "$plan" lacks 'scd::.*forbidden_call' "the plan tool stays unconfined"

if [ "$findings" -ne 0 ]; then
  echo "program links: $findings findings"
  exit 1
fi
echo "program links: the daemon without the simulated platform, the plan without the tests' machine and the filter"
