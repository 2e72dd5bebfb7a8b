# seasonal-clock-plan as a user runs it.
source "$(dirname "$0")/lib.sh"

check_output() {
  local name=$1 expected=$2
  shift 2
  cases=$((cases + 1))
  local out
  out=$("$@" 2>"$WORK/err")
  local status=$?
  [ "$status" -eq 0 ] || fail "$name: status $status ($(cat "$WORK/err"))"
  grep -qF -- "$expected" <<<"$out" || fail "$name: output lacks '$expected': $out"
}

check_output "typical year, five passes" '"clock_before": "1998-04-05 01:00:00.250"' \
  env -u TZ "$PLAN" --from '1996-01-15 09:30:00.250' --count 5 --json
check_output "rule from TZ" '"START_MONTH": 3, "START_WEEK": 2' env TZ='EST5EDT,3,2,0,7200,11,1,0,7200,3600' "$PLAN" --count 0 --json
check_output "argument wins over TZ" '"START_MONTH": 5' env TZ='EST5EDT,3' "$PLAN" --count 0 --json EST5EDT,5
check_output "words joined by blanks" '"START_TIME": 7200' env -u TZ "$PLAN" --count 0 --json -- 'EST5EDT,4,1,' 0 ,7200
check_output "text output" 'Daylight time starts on the second Sunday of March at 02:00:00' \
  "$PLAN" --from '2027-01-01 00:00:00' --count 1 'EST5EDT,3,2,0,7200,11,1,0,7200,3600'
check_output "from the clock" '"transition": ' "$PLAN" --count 1 --json

# JSON is valid whatever the names hold.
if command -v python3 >/dev/null; then
  cases=$((cases + 1))
  env -u TZ "$PLAN" --count 2 --json $'\x01"\\\xff\xfe5\x7f\t\n' | python3 -c 'import json,sys; json.load(sys.stdin)' ||
    fail "JSON with odd names does not parse"
fi
finish
