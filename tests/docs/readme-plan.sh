#!/usr/bin/env bash
# readme-plan.sh README PLAN_TOOL: the plan the README shows for its rule is
# what the plan tool prints today: its one `build/bin/seasonal-clock-plan`
# command, run with the tool given, against the block that follows it.
set -euo pipefail
readme=$1 plan=$2

command_line=$(grep -m 1 '^build/bin/seasonal-clock-plan ' "$readme") ||
  { echo "FAIL: no build/bin/seasonal-clock-plan command in $readme"; exit 1; }
# The lines of the first fenced block after the command's own block.
shown=$(awk -v command="$command_line" '
  $0 == command { found = 1; next }
  found && /^```/ { fences++; if (fences == 3) exit; next }
  found && fences == 2 { print }
' "$readme")
eval "set -- ${command_line#build/bin/seasonal-clock-plan }"
if printed=$("$plan" "$@" 2>&1) && [ "$printed" = "$shown" ]; then
  echo "ok: $command_line"
else
  echo "FAIL: $command_line prints, not as the README shows:"
  diff <(echo "$shown") <(echo "$printed") || true
  exit 1
fi
