# shellcheck shell=bash
# seasonal-clock-plan --installed on fixtures of an installed daemon: a rule
# file and a state directory with a step record each, named by
# --rule-file and --state-directory; the plan starts from a fixed --from.
# Its output is judged with its lines joined (the text wraps at 80 columns).
source "$(dirname "$0")/lib.sh"

rule='CET-1CES,3,-1,0,7200,10,-1,0,10800,3600'
rule_line='rule 3,-1,0,7200,10,-1,0,10800,3600'
header='seasonal-clock-daemon step record 2'
boot=$(cat /proc/sys/kernel/random/boot_id)
# The clock's offset from the boot clock now, as the daemon records it
# before a step (/proc/uptime counts the boot clock, in hundredths).
offset_now() { awk -v r="$EPOCHREALTIME" -v u="$(cut -d' ' -f1 /proc/uptime)" 'BEGIN { printf "%.9f", r - u }'; }

# fixture NAME RULE_FILE_TEXT [RECORD_TEXT]: $WORK/NAME with rule and
# state/step-record (none without RECORD_TEXT); prints the folder.
fixture() {
  local dir=$WORK/$1
  mkdir -p "$dir/state"
  printf '%s' "$2" >"$dir/rule"
  [ $# -lt 3 ] || printf '%s' "$3" >"$dir/state/step-record"
  echo "$dir"
}
installed() {  # installed DIR OPTION...: the plan of that installed daemon
  local dir=$1
  shift
  "$PLAN" --installed --rule-file "$dir/rule" --state-directory "$dir/state" "$@"
}
# check NAME EXPECTED_STATUS COMMAND... <<< "PATTERN...": the output, its
# lines joined by blanks, holds each pattern (fixed strings, one a line);
# a pattern "!TEXT" must not be there.
check() {
  local name=$1 expected=$2 out status pattern
  shift 2
  cases=$((cases + 1))
  "$@" >"$WORK/out" 2>"$WORK/err"
  status=$?
  out=$(cat "$WORK/out" "$WORK/err" | tr -s ' \n' '  ')
  [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected: $out"
  while IFS= read -r pattern; do
    [ -n "$pattern" ] || continue
    if [ "${pattern:0:1}" = '!' ]; then
      grep -qF -- "${pattern:1}" <<<"$out" && fail "$name: output holds '${pattern:1}': $out"
    else
      grep -qF -- "$pattern" <<<"$out" || fail "$name: output lacks '$pattern': $out"
    fi
  done
}

made=$(fixture made "TZ=$rule
" "$header
$rule_line
made start 2027-03-28 02:00:00 shift 3600
")
check "a step made, the next ahead" 0 installed "$made" --from '2027-04-01 12:00:00' --count 1 <<EOF2
Rule: $rule (native form, from TZ of the rule file $made/rule)
Daemon: not running (nothing holds $made/state)
Catch-up: off
Last: the start at 2027-03-28 02:00:00 (+3600 s), made; record $made/state/step-record
Status: next: the end of daylight time at 2027-10-31 03:00:00; last step: the start of daylight time at 2027-03-28 02:00:00
Sun 2027-10-31 03:00:00 -> 02:00:00 end -1 h in 212 d 15:00:00
!At start:
EOF2
check "a transition missed while no daemon ran" 0 installed "$made" --from '2028-01-10 12:00:00' --count 1 <<EOF2
At start: missed transition: the end at 2027-10-31 03:00:00 passed while the daemon was not running (its last step was the start at 2027-03-28 02:00:00); the clock stays off by 3600 s; SCD_CATCH_UP=1 makes such a step at start
Sun 2028-03-26 02:00:00 -> 03:00:00 start +1 h in 75 d 14:00:00
EOF2

catch_up=$(fixture catch-up "# the rule
TZ=\"$rule\"
SCD_CATCH_UP = 1
" "$(cat "$made/state/step-record")
")
check "a missed transition caught up" 0 installed "$catch_up" --from '2028-01-10 12:00:00' --count 1 <<EOF2
Catch-up: on
At start: catching up: the end at 2027-10-31 03:00:00 passed while the daemon was not running
At start: step: end of daylight time at 2027-10-31 03:00:00: clock moved back 3600 s, from 2028-01-10 12:00:00.000 to 2028-01-10 11:00:00.000
Status: next: the start of daylight time at 2028-03-26 02:00:00; last step: the end of daylight time at 2027-10-31 03:00:00
EOF2
cases=$((cases + 1))
cmp -s "$made/state/step-record" "$catch_up/state/step-record" || fail "the plan changed the step record"

under_way=$(fixture under-way "TZ=$rule
" "$header
$rule_line
under way end 2027-10-31 03:00:00 shift -3600 boot $boot offset $(offset_now)
")
check "a step under way in this boot, the clock unmoved" 0 installed "$under_way" --from '2027-10-31 03:00:05' --count 1 <<EOF2
Last: the end at 2027-10-31 03:00:00 (-3600 s), under way: cut short when the daemon stopped
At start: step resumed: the end at 2027-10-31 03:00:00 was under way when the daemon stopped, and the clock has not moved since: making it now
Sun 2028-03-26 02:00:00 -> 03:00:00 start +1 h
EOF2
earlier_boot=$(fixture earlier-boot "TZ=$rule
" "$header
$rule_line
under way end 2027-10-31 03:00:00 shift -3600 boot 00000000-0000-0000-0000-000000000000 offset 1.000000000
")
check "a step under way before a reboot" 0 installed "$earlier_boot" --from '2027-10-31 03:30:00' --count 1 <<EOF2
At start: step cut short: the end at 2027-10-31 03:00:00 was under way when the daemon stopped
Sun 2028-03-26 02:00:00 -> 03:00:00 start +1 h
EOF2

other_rule=$(fixture other-rule "TZ=$rule
" "$header
rule 4,1,0,3600,10,-1,0,7200,3600
made start 2027-04-04 01:00:00 shift 3600
")
check "a record of another rule" 0 installed "$other_rule" --from '2027-05-01 00:00:00' --count 1 <<EOF2
Last: the start at 2027-04-04 01:00:00 (+3600 s), made, by another rule
At start: step record of another rule in $other_rule/state: its last step, the start at 2027-04-04 01:00:00, is kept
Sun 2027-10-31 03:00:00 -> 02:00:00 end -1 h
EOF2
malformed=$(fixture malformed "TZ=$rule
" "not a record
")
check "a record that is no record" 0 installed "$malformed" --from '2027-05-01 00:00:00' --count 1 <<EOF2
Last: not known: $malformed/state/step-record is no whole step record (the daemon sets it aside at start)
At start: step record set aside
EOF2
cases=$((cases + 1))
[ "$(cat "$malformed/state/step-record")" = "not a record" ] && [ ! -e "$malformed/state/step-record.set-aside" ] ||
  fail "the plan set the record aside itself"

# As a user who may not read the state directory (root's, mode 0700).
chmod 0700 "$made/state"
check "a record the user cannot read" 0 setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
  "$PLAN" --installed --rule-file "$made/rule" --state-directory "$made/state" --from '2027-04-01 12:00:00' --count 1 <<EOF2
Last: not known: cannot read $made/state/step-record: Permission denied (root can read it)
Daemon: not running
!Status:
Sun 2027-10-31 03:00:00 -> 02:00:00 end -1 h
EOF2

no_rule=$(fixture no-rule "# TZ=Europe/Berlin
")
check "a rule file without a rule" 2 installed "$no_rule" <<EOF2
Daemon: not running
seasonal-clock-plan: no rule: put one line TZ=RULE into $no_rule/rule
EOF2
check "rule words beside --installed" 1 "$PLAN" --installed Europe/Berlin <<EOF2
seasonal-clock-plan: --installed reads the rule from the rule file: no RULE TEXT with it
EOF2
check "--state-directory alone" 1 "$PLAN" --state-directory /nowhere Europe/Berlin <<EOF2
--state-directory goes with --installed
EOF2

# /etc/localtime names a zone with daylight time: the daemon would end at
# start, unless the rule file says the clock keeps local time.
on_berlin_machine() {
  # shellcheck disable=SC2016 # expanded by the inner shell
  unshare -m --propagation private bash -c 'mount --bind "$1" /etc/localtime && shift && exec "$@"' _ \
    "$TZDIR/Test/Berlin" "$@"
}
check "a clock that keeps UTC" 2 on_berlin_machine "$PLAN" --installed --rule-file "$made/rule" \
  --state-directory "$made/state" --from '2027-04-01 12:00:00' <<EOF2
Last: the start at 2027-03-28 02:00:00 (+3600 s), made
so this clock keeps UTC; the daemon will not move it
EOF2
keeps_local=$(fixture keeps-local "TZ=$rule
SCD_CLOCK_KEEPS_LOCAL_TIME=1
")
check "a clock said to keep local time" 0 on_berlin_machine "$PLAN" --installed --rule-file "$keeps_local/rule" \
  --state-directory "$keeps_local/state" --from '2027-04-01 12:00:00' --count 1 <<EOF2
(UTC+01:00, UTC+02:00 daylight time): programs here read the kernel clock as UTC
started all the same, since SCD_CLOCK_KEEPS_LOCAL_TIME=1 says the kernel clock keeps local time
Sun 2027-10-31 03:00:00 -> 02:00:00 end -1 h
EOF2

# A daemon that runs on the state directory: it holds its lock. It holds
# CAP_SYS_TIME only in the test's user namespace (test_world.sh).
running=$(fixture running "TZ=$rule
")
daemons_own "$running/state"  # the daemon takes only a state directory of its own
env -u TZ -u SCD_CATCH_UP STATE_DIRECTORY="$running/state" "$DAEMON" "$rule" >"$WORK/daemon-out" 2>"$WORK/daemon-err" &
daemon=$!
if asleep "$daemon"; then
  check "a daemon that runs" 0 installed "$running" --count 1 <<EOF2
Daemon: running, pid $daemon (it holds $running/state)
EOF2
else
  cases=$((cases + 1))
  fail "the daemon never slept: $(cat "$WORK/daemon-err")"
fi
kill "$daemon" 2>/dev/null
wait "$daemon" 2>/dev/null

# The JSON document, with the same facts.
if command -v python3 >/dev/null; then
  cases=$((cases + 1))
  installed "$made" --from '2028-01-10 12:00:00' --count 1 --json | python3 -c '
import json, sys
doc = json.load(sys.stdin)
made = sys.argv[1]
assert doc["source"] == "TZ of the rule file " + made + "/rule", doc["source"]
installed = doc["installed"]
assert installed["rule_file"] == made + "/rule" and installed["state_directory"] == made + "/state", installed
assert installed["daemon"] == {"running": False}, installed["daemon"]
assert installed["catch_up"] is False and installed["record"] == "made", installed
assert installed["last_step"] == {"transition": "start", "instant": "2027-03-28 02:00:00", "shift_seconds": 3600,
                                  "of_this_rule": True}, installed["last_step"]
assert len(installed["start_log"]) == 1 and installed["start_log"][0].startswith("missed transition: the end at 2027-10-31 03:00:00"), installed
assert installed["status"].startswith("next: the start of daylight time at 2028-03-26 02:00:00"), installed
passes = doc["passes"]
assert len(passes) == 1 and passes[0]["instant"] == "2028-03-26 02:00:00" and passes[0]["wait_seconds"] == 6530400, passes
assert "error" not in doc
' "$made" || fail "--installed --json of a missed transition"
  cases=$((cases + 1))
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$PLAN" --installed --rule-file "$made/rule" \
    --state-directory "$made/state" --count 0 --json | python3 -c '
import json, sys
installed = json.load(sys.stdin)["installed"]
assert installed["record"] == "unreadable" and installed["record_error"] == "Permission denied", installed
assert installed["last_step"] is None and "status" not in installed, installed
' || fail "--installed --json as a user who cannot read the record"
  cases=$((cases + 1))
  out=$(installed "$no_rule" --json 2>/dev/null)
  status=$?
  python3 -c '
import json, sys
doc = json.loads(sys.argv[1])
assert "rule" not in doc and doc["installed"]["record"] == "none", doc
assert doc["error"]["exit_status"] == 2 and doc["error"]["message"].startswith("no rule: "), doc
' "$out" && [ "$status" -eq 2 ] || fail "--installed --json without a rule: status $status: $out"
fi
finish
