# shellcheck shell=bash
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

check_output "typical year, five passes" '"clock_before": "1998-04-05 01:00:00.000"' \
  env -u TZ "$PLAN" --from '1996-01-15 09:30:00.250' --count 5 --json
check_output "rule from TZ" '"START_MONTH": 3, "START_WEEK": 2' env TZ='EST5EDT,3,2,0,7200,11,1,0,7200,3600' "$PLAN" --count 0 --json
check_output "argument wins over TZ" '"START_MONTH": 5' env TZ='EST5EDT,3' "$PLAN" --count 0 --json EST5EDT,5
check_output "words joined by blanks" '"START_TIME": 7200' env -u TZ "$PLAN" --count 0 --json -- 'EST5EDT,4,1,' 0 ,7200
check_output "text output" 'Starts:   the second Sunday of March at 02:00:00' \
  "$PLAN" --from '2027-01-01 00:00:00' --count 1 'EST5EDT,3,2,0,7200,11,1,0,7200,3600'
check_output "a transition's line" 'Sun 2027-03-14 02:00:00 -> 03:00:00  start  +1 h  in 72 d 02:00:00' \
  "$PLAN" --from '2027-01-01 00:00:00' --count 1 'EST5EDT,3,2,0,7200,11,1,0,7200,3600'
# From the last half second before an instant the step is still ahead, and
# made at the instant itself.
check_output "a start 0.4 s ahead" 'Sun 2027-03-28 02:00:00 -> 03:00:00  start  +1 h  in 0 d 00:00:01' \
  "$PLAN" --from '2027-03-28 01:59:59.600' --count 1 CET-1CEST,M3.5.0,M10.5.0/3
check_output "from the clock" '"transition": ' "$PLAN" --count 1 --json

# GNU option forms, as people type them.
check_output "--opt=value and a prefix" '"instant": "2027-03-28 02:00:00"' \
  "$PLAN" --cou=1 --from=2027-01-01 --js CET-1CEST,M3.5.0,M10.5.0/3
check_output "options after the rule" 'Rule:     Test/Berlin (zone name)' env -u TZ "$PLAN" Test/Berlin --count 1
check_output "a raw clock value" '"now": "2027-01-15 08:00:00.000"' "$PLAN" --from @1800000000 --count 1 --json
check_output "passes of one year" 'Sun 2030-10-27 02:00:00 -> 01:00:00  end    -1 h' env -u TZ "$PLAN" --year 2030
check_output "-h" 'Usage: seasonal-clock-plan [OPTION]...' "$PLAN" -h
check_output "-V" 'seasonal-clock-plan ' "$PLAN" -V
for bad in --bogus --count=x '--from 24:00' '--year 0' -x '--json=1'; do
  # shellcheck disable=SC2086
  run_case "bad command line $bad" 1 '^seasonal-clock-plan: .* \(see --help\)$' "$PLAN" $bad
done

# Output that cannot be written is status 1 and one line with the reason,
# as GNU tools say it: a full device, a closed descriptor; for each output
# of the plan tool (help, version, a short plan, one past the 64 KiB block,
# JSON, an empty range) and for the daemon's help and version.
check_write_error() {  # check_write_error NAME REASON REDIRECTION COMMAND...
  local name=$1 reason=$2 redirection=$3 status
  shift 3
  cases=$((cases + 1))
  case $redirection in
    full) "$@" >/dev/full 2>"$WORK/err" ;;
    closed) "$@" >&- 2>"$WORK/err" ;;
  esac
  status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status, expected 1 ($(head -c 300 "$WORK/err"))"
  [ "$(cat "$WORK/err")" = "${name%% *}: write error: $reason" ] || fail "$name: message '$(head -c 300 "$WORK/err")'"
}
for args in --help -V '--count 2' '--count 2000' '--json --count 3' '--from 2027-01-01 --until 2026-01-01'; do
  # shellcheck disable=SC2086
  check_write_error "seasonal-clock-plan $args, full" 'No space left on device' full env -u TZ "$PLAN" $args
  # shellcheck disable=SC2086
  check_write_error "seasonal-clock-plan $args, closed" 'Bad file descriptor' closed env -u TZ "$PLAN" $args
done
for option in --help --version; do
  check_write_error "seasonal-clock-daemon $option, full" 'No space left on device' full "${SAFE_DAEMON[@]}" "$option"
  check_write_error "seasonal-clock-daemon $option, closed" 'Bad file descriptor' closed "${SAFE_DAEMON[@]}" "$option"
done

# The new forms of the command line: a date and a minute for --from, a
# count below 0, and an empty range, which says so on standard error and
# keeps status 0.
check_output "--from YYYY-MM-DD HH:MM" '"now": "2027-01-01 12:00:00.000"' \
  "$PLAN" --from '2027-01-01 12:00' --count 1 --json
run_case "--count below 0" 1 '^seasonal-clock-plan: --count: -1 is below 0; write a whole number, 0 or more \(see --help\)$' \
  "$PLAN" --count -1
cases=$((cases + 1))
out=$(env -u TZ "$PLAN" --from 2027-01-01 --until 2026-01-01 2>"$WORK/err")
status=$?
[ "$status" -eq 0 ] || fail "empty range: status $status"
if ! grep -q '^Ends: ' <<<"$out" || grep -q ' -> ' <<<"$out"; then fail "empty range: not the rule alone: $out"; fi
[ "$(cat "$WORK/err")" = "seasonal-clock-plan: note: the range is empty: no transition lies after the start, 2027-01-01 00:00:00.000, and before --until 2026-01-01 00:00:00" ] ||
  fail "empty range: note '$(cat "$WORK/err")'"

# A terminal never gets a name's control bytes raw: the messages show them as
# \xNN, from a rule text (refused: names hold letters) and from a zone file.
only_printable() {  # every byte of the file is printable ASCII or a line feed
  [ "$(LC_ALL=C tr -d '\n\040-\176' <"$1" | wc -c)" -eq 0 ]
}
check_terminal_safe() {
  local name=$1 expected_status=$2 expected=$3
  shift 3
  cases=$((cases + 1))
  "$@" >"$WORK/out" 2>"$WORK/err"
  local status=$?
  [ "$status" -eq "$expected_status" ] || fail "$name: status $status, expected $expected_status ($(cat -v "$WORK/err"))"
  only_printable "$WORK/out" || fail "$name: raw control bytes on standard output: $(cat -v "$WORK/out")"
  only_printable "$WORK/err" || fail "$name: raw control bytes on standard error: $(cat -v "$WORK/err")"
  grep -qF -- "$expected" "$WORK/out" "$WORK/err" || fail "$name: output lacks '$expected': $(cat -v "$WORK/out" "$WORK/err")"
}
# A TZif file of version 2 with no transitions and the given footer.
tzif_with_footer() {
  { printf 'TZif2'; head -c 39 /dev/zero; printf 'TZif2'; head -c 39 /dev/zero; printf '\n%s\n' "$1"; } >"$2"
}
check_terminal_safe "native rule, ESC and CR in the names" 2 'E\x1b\x0d5\x0d\x1b[,3,2,0,7200,11,1,0,7200,3600: not a rule' \
  env -u TZ "$PLAN" --from '2027-01-01 00:00:00' --count 2 $'E\e\r5\r\e[,3,2,0,7200,11,1,0,7200,3600'
mkdir -p "$WORK/zones/Crafted"
tzif_with_footer $'<E\eC>5<\r[2J>,M3.2.0,M11.1.0' "$WORK/zones/Crafted/Escapes"
check_terminal_safe "zone file, ESC and CR in its rule" 2 '\x1b' \
  env -u TZ TZDIR="$WORK/zones" "$PLAN" --count 1 Crafted/Escapes
check_terminal_safe "zone name with ESC and CR" 2 'zone "Crafted/\x1b[2J\x0d"' \
  env -u TZ TZDIR="$WORK/zones" "$PLAN" --count 1 $'Crafted/\e[2J\r'

# JSON is valid whatever the text holds; a text with names of other bytes
# than letters is refused, in JSON too, the bytes escaped.
if command -v python3 >/dev/null; then
  cases=$((cases + 1))
  env -u TZ "$PLAN" --count 2 --json $'\x01"\\\xff\xfe5\x7f\t\n' | python3 -c 'import json,sys; json.load(sys.stdin)' ||
    fail "JSON with odd names does not parse"
  cases=$((cases + 1))
  env -u TZ "$PLAN" --count 1 --json $'\xc3\xa9\xff5\xe2\x82\xac,3,-1,0,7200' 2>/dev/null | python3 -c '
import json, sys
doc = json.loads(sys.stdin.buffer.read().decode("utf-8"))
assert doc["error"]["exit_status"] == 2, doc
assert doc["error"]["message"].startswith("in the parameter: \\xc3\\xa9\\xff5\\xe2\\x82\\xac,3,-1,0,7200: not a rule"), doc
' || fail "text of UTF-8 names not refused in JSON"
fi
finish
