# shellcheck shell=bash
# The daemon with a usable rule goes to sleep at once and stays asleep, with
# a small resident set; without CAP_SYS_TIME it ends at start with status 11.
# The daemon that sleeps holds CAP_SYS_TIME only in the test's own user
# namespace (test_world.sh), where it cannot move this machine's clock; its
# rule's transitions are months away all the same, and it is killed seconds
# later.
source "$(dirname "$0")/lib.sh"

# 1. Asleep, with the rule as parameter and from TZ.
# Transitions on the 1st of the months three and five months from now.
month=$((10#$(date -u +%m)))
start_month=$(( (month + 2) % 12 + 1 ))
end_month=$(( (month + 4) % 12 + 1 ))
rule="AAA0BBB,$start_month,0,1,7200,$end_month,0,1,7200,3600"
for variant in "parameter" "tz"; do
  cases=$((cases + 1))
  run="$WORK/asleep-$variant"
  mkdir -p "$run"
  daemons_own "$WORK/state-$variant"
  if [ "$variant" = parameter ]; then
    env -u TZ -u SCD_CATCH_UP STATE_DIRECTORY="$WORK/state-$variant" "$DAEMON" "$rule" >"$run/out" 2>"$run/err" &
  else
    env -u SCD_CATCH_UP TZ="$rule" STATE_DIRECTORY="$WORK/state-$variant" "$DAEMON" >"$run/out" 2>"$run/err" &
  fi
  pid=$!
  if ! asleep "$pid"; then
    fail "$variant: the daemon ended or never slept: $(cat "$run/err")"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    continue
  fi
  state=$(awk '/^State:/ {print $2}' "/proc/$pid/status")
  switches_before=$(awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$pid/status")
  sleep 2
  switches_after=$(awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$pid/status")
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  echo "daemon asleep (rule $rule, $variant): state $state, VmRSS $rss kB, voluntary switches $switches_before -> $switches_after over 2 s"
  [ "$state" = S ] || fail "$variant: state $state, expected S"
  # Confined: the user it became (nobody, SCD_USER), only CAP_SYS_TIME, no
  # new privileges, its own filter.
  cases=$((cases + 1))
  confinement=$(awk '$1 ~ /^(Uid|CapEff|CapPrm|CapInh|CapAmb|NoNewPrivs|Seccomp):$/ {printf "%s%s ", $1, $2}' "/proc/$pid/status")
  echo "daemon confined ($variant): $confinement"
  [ "$confinement" = "Uid:65534 CapInh:0000000000000000 CapPrm:0000000002000000 CapEff:0000000002000000 CapAmb:0000000000000000 NoNewPrivs:1 Seccomp:2 " ] ||
    fail "$variant: not confined to CAP_SYS_TIME as nobody: $confinement"
  [ "$switches_after" = "$switches_before" ] || fail "$variant: the daemon woke up while asleep"
  # A second daemon on the same state directory ends at once.
  cases=$((cases + 1))
  env -u TZ STATE_DIRECTORY="$WORK/state-$variant" "$DAEMON" "$rule" >"$run/out2" 2>"$run/err2"
  second=$?
  [ "$second" -eq 13 ] && grep -q 'another seasonal-clock-daemon is running' "$run/err2" ||
    fail "$variant: a second daemon beside the first: status $second, $(cat "$run/err2")"
  kill "$pid"
  wait "$pid" 2>/dev/null
  [ -s "$run/out" ] && fail "$variant: wrote to standard output"
  # Standard error (no journal) has the start's log line, unless syslog
  # listens on this machine and has it; never more, but for an RTC of this
  # machine that the user may not open.
  grep -v '^started: ' "$run/err" | grep -qv '^cannot open the RTC ' &&
    fail "$variant: more than the start on standard error: $(cat "$run/err")"
done
sleep 100 &
asleep $! "$(command -v sleep)"
echo "for comparison, sleep 100: VmRSS $(awk '/^VmRSS:/ {print $2}' "/proc/$!/status") kB"
kill $!

# 2. A native text without dates: the start line says the built-in dates
#    are used, and names the test zone with its names and offset.
cases=$((cases + 1))
run="$WORK/no-dates"
mkdir -p "$run"
daemons_own "$WORK/state-no-dates"
: >"$run/err"
# shellcheck disable=SC2094 # the log's identity, read before the daemon writes it
JOURNAL_STREAM=$(stat -c '%d:%i' "$run/err") STATE_DIRECTORY="$WORK/state-no-dates" \
  env -u TZ -u SCD_CATCH_UP "$DAEMON" GMT0BST >"$run/out" 2>>"$run/err" &
pid=$!
asleep "$pid" || fail "no dates: the daemon ended or never slept: $(cat "$run/err")"
kill "$pid"
wait "$pid" 2>/dev/null
grep -q '^<6>started: daylight time from the first Sunday of April at 01:00:00 .*; note: GMT0BST writes no dates, so the built-in ones are used, daylight time from the first Sunday of April at 01:00:00 to the last Sunday of October at 02:00:00; Test/London has these names and this offset, with changes March to October: write Test/London to follow its dates$' "$run/err" ||
  fail "no dates: no note in the start line: $(cat "$run/err")"

# 3. Without CAP_SYS_TIME: status 11 at start, with the reason, not months
#    later at the first transition.
run_case "no CAP_SYS_TIME: status 11 at start" 11 \
  '^seasonal-clock-daemon: cannot set the clock: Operation not permitted \(the process lacks CAP_SYS_TIME\)$' \
  timeout 10 "${SAFE_DAEMON[@]}" 'AAA0BBB,6,0,1,7200,7,0,1,7200,3600'
finish
