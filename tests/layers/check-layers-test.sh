#!/usr/bin/env bash
# The layer check on small trees: each row writes one file with one include
# (on line 2, below a comment) beside the files it may name, runs the check,
# and compares its verdict: ok, or the FILE:LINE it must report (line 2 for
# the include, line 1 for a file that lies in no layer).
#
# The trees follow the order base calendar tzrule transition (the core)
# platform clock step daemon plan.
#
# usage: check-layers-test.sh CHECK_SCRIPT
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# including file | include line | expected verdict (ok, or the line reported)
cases=(
  'daemon/a.cpp|#include "tzrule/time_zone_rule.hpp"|ok'
  'daemon/a.cpp|#include "plan/plan_run.hpp"|2'
  'base/a.hpp|#include "calendar/day_of_month.hpp"|2'
  'calendar/a.cpp|#include "base/program_end.hpp"|ok'
  'platform/a.hpp|#include "clock/clock.hpp"|2'
  'platform/a.hpp|#include "tzrule/zone/zone_file.hpp"|ok'
  'calendar/a.cpp|#include "clock/clock.hpp"|2'
  'tzrule/zone/a.cpp|#include "clock/clock.hpp"|2'
  'clock/a.cpp|#include "tzrule/time_zone_rule.hpp"|ok'
  'daemon/a.cpp|#include "clock/clock.hpp"|ok'
  'daemon/a.cpp|#include "step/step_record.hpp"|ok'
  'step/a.cpp|#include "clock/clock.hpp"|ok'
  'clock/a.cpp|#include "step/step_record.hpp"|2'
  'step/a.cpp|#include "daemon/daemon_cycle.hpp"|2'
  'calendar/a.cpp|#include "calendar/day_of_month.hpp"|ok'
  'plan/a.cpp|#include "platform/platform.hpp"|ok'
  'base/a.cpp|#include "platform/platform.hpp"|2'
  'tzrule/zone/a.cpp|#include "platform/platform.hpp"|2'
  'transition/a.cpp|#include "platform/platform.hpp"|2'
  'transition/a.cpp|#include "tzrule/time_zone_rule.hpp"|ok'
  'tzrule/a.cpp|#include "transition/next_transition.hpp"|2'
  'tzrule/zone/a.cpp|#include <sys/stat.h>|2'
  'calendar/a.cpp|#include <unistd.h>|2'
  'base/a.cpp|#include <fstream>|2'
  'transition/a.cpp|#include <ctime>|2'
  'tzrule/a.cpp|#include <string_view>|ok'
  'platform/a.cpp|#include <sys/stat.h>|ok'
  'tzrule/zone/a.cpp|#include "daemon/daemon_cycle.hpp"|2'
  'tzrule/zone/a.cpp|#include "tzrule/posix/reader.hpp"|ok'
  'daemon/a.cpp|#include "tzrule/zone/reader.hpp"|ok'
  'tzrule/zone/a.cpp|#include "reader.hpp"|ok'
  'tzrule/posix/a.cpp|#include "../zone/reader.hpp"|ok'
  'tzrule/posix/a.cpp|#include "../../daemon/daemon_cycle.hpp"|2'
  'calendar/a.cpp|#include "../../outside.hpp"|2'
  'clock/a.cpp|#include "platform/simulated/simulated_platform.hpp"|2'
  'daemon/a.cpp|#include "platform/simulated/simulated_platform.hpp"|2'
  'plan/a.cpp|#include "platform/simulated/simulated_platform.hpp"|ok'
  'platform/simulated/simulated_platform.cpp|#include "platform/simulated/simulated_platform.hpp"|ok'
  'clock/a.cpp|#include "platform/linux/zoneinfo_file.hpp"|2'
  'plan/a.cpp|#include "platform/linux/zoneinfo_file.hpp"|2'
  'platform/linux/linux_platform.cpp|#include "platform/linux/zoneinfo_file.hpp"|ok'
  'platform/a.hpp|#include "platform/linux/zoneinfo_file.hpp"|2'
  'platform/simulated/a.cpp|#include "platform/platform.hpp"|ok'
  'platform/simulated/a.cpp|#include "platform/linux/zoneinfo_file.hpp"|2'
  'platform/linux/a.cpp|#include "platform/simulated/simulated_platform.hpp"|2'
  'platform/linux/a.cpp|#include "platform/confinement/linux_confinement.hpp"|2'
  'platform/confinement/a.cpp|#include "platform/linux/linux_platform.hpp"|ok'
  'platform/confinement/a.cpp|#include "platform/simulated/simulated_platform.hpp"|2'
  'daemon/a.cpp|#include "platform/confinement/linux_confinement.hpp"|ok'
  'daemon/a.cpp|#include "platform/linux/linux_platform.hpp"|ok'
  'plan/a.cpp|#include "platform/confinement/linux_confinement.hpp"|2'
  'step/a.cpp|#include "platform/confinement/linux_confinement.hpp"|2'
  'daemon/a.cpp|  #  include   "plan/plan_run.hpp"|2'
  'daemon/a.cpp|#include <plan/plan_run.hpp>|2'
  'daemon/a.cpp|#include <vector>|ok'
  'daemon/a.cpp|// #include "plan/plan_run.hpp"|ok'
  'daemon/a.cpp|#include "daemon/missing.hpp"|2'
  'extra/a.cpp|#include "platform/platform.hpp"|1'
)
# Files every tree holds, for the includes above to name.
existing=(
  platform/platform.hpp platform/simulated/simulated_platform.hpp platform/linux/zoneinfo_file.hpp
  platform/linux/linux_platform.hpp platform/confinement/linux_confinement.hpp base/program_end.hpp clock/clock.hpp
  calendar/day_of_month.hpp tzrule/time_zone_rule.hpp tzrule/posix/reader.hpp
  tzrule/zone/reader.hpp tzrule/zone/zone_file.hpp transition/next_transition.hpp step/step_record.hpp
  daemon/daemon_cycle.hpp plan/plan_run.hpp
)

passed=0
failed=0
for index in "${!cases[@]}"; do
  IFS='|' read -r file include expected <<<"${cases[$index]}"
  root=$work/$index
  mkdir -p "$root/src"
  touch "$root/outside.hpp"
  for name in "${existing[@]}" "$file"; do
    mkdir -p "$root/src/$(dirname "$name")" && touch "$root/src/$name"
  done
  printf '// one include\n%s\n' "$include" >"$root/src/$file"

  output=$(bash "$check" "$root/src" "base calendar tzrule transition" "platform clock step daemon plan" 2>&1)
  status=$?
  case $status in
    0) verdict=ok ;;
    1) verdict=$(grep -oP "^src/\Q$file\E:\K[0-9]+(?=: )" <<<"$output" | head -1)
       verdict=${verdict:-"refused without naming $file"} ;;
    *) verdict="exit status $status" ;;
  esac
  if [ "$verdict" = "$expected" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $file with '$include': expected $expected, got $verdict"
    # shellcheck disable=SC2001 # every line indented
    sed 's/^/    /' <<<"$output"
  fi
done
# A picture that draws another order is refused; the same order passes.
root=$work/picture
mkdir -p "$root/src/base"
touch "$root/src/base/a.hpp"
for row in 'base <- clock|0' 'clock <- base|1'; do
  IFS='|' read -r drawn expected <<<"$row"
  printf '# Layers\n\n    %s\n' "$drawn" >"$root/picture.md"
  bash "$check" "$root/src" "base" "clock" "$root/picture.md" >/dev/null 2>&1
  status=$?
  if [ "$status" -eq "$expected" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: a picture drawing '$drawn': expected status $expected, got $status"
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
