# shellcheck shell=bash
# A daemon started from a shell script with SIGINT and SIGQUIT ignored (as
# `&` and `trap '' INT QUIT` leave them) still ends on SIGINT, SIGQUIT and
# SIGTERM: it resets the signal state it inherited, but for SIGPIPE, which
# it ignores, and SIGHUP, which it logs and survives. The daemon holds
# CAP_SYS_TIME in the test's own user namespace (test_world.sh), so it runs
# as under the unit, with a state directory of its own and its rule's
# transitions both months from today: it only sleeps.
source "$(dirname "$0")/lib.sh"

month=$(date -u +%-m)
start_month=$(( (month + 5) % 12 + 1 ))
end_month=$(( start_month % 12 + 1 ))
rule="AAA0BBB,$start_month,0,1,3600,$end_month,0,1,7200,3600"

# start_ignoring COMMAND...: runs it in the background with SIGINT and SIGQUIT
# ignored, its output in a folder of its own; sets pid and run.
starts=0
start_ignoring() {
  starts=$((starts + 1))
  run="$WORK/run-$starts"
  mkdir -p "$run"
  (trap '' INT QUIT; ulimit -c 1; exec "$@") >"$run/out" 2>"$run/err" &
  pid=$!
}

daemons_own "$WORK/state"
start_daemon() { start_ignoring env STATE_DIRECTORY="$WORK/state" "$DAEMON" "$rule"; }

# The start itself leaves SIGINT and SIGQUIT ignored (bits 1 and 2), read
# once sleep runs: the subshell sets them before its exec.
cases=$((cases + 1))
start_ignoring sleep 60
asleep "$pid" "$(command -v sleep)" || fail "sleep 60 did not start"
ignored=$(status_field "$pid" SigIgn)
kill -9 "$pid"
wait "$pid" 2>/dev/null
(( (0x$ignored & 0x6) == 0x6 )) || fail "the start does not ignore SIGINT and SIGQUIT (SigIgn $ignored)"

for signal in INT QUIT TERM; do
  cases=$((cases + 1))
  start_daemon
  if ! asleep "$pid"; then
    fail "$signal: the daemon is not asleep: $(cat -v "$run/err")"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    continue
  fi
  problems=()
  ignored=$(status_field "$pid" SigIgn)
  blocked=$(status_field "$pid" SigBlk)
  echo "daemon asleep ($rule): SigIgn $ignored, SigBlk $blocked"
  [ "$ignored" = 0000000000001000 ] || problems+=("SigIgn $ignored, expected only SIGPIPE (1000)")
  # SIGHUP: logged (on standard error here, unless syslog listens on this
  # machine), and the daemon sleeps on.
  kill -HUP "$pid"
  if [ ! -S /dev/log ]; then
    for _ in $(seq 200); do
      grep -q "^SIGHUP ignored" "$run/err" && break
      sleep 0.1
    done
    grep -q "^SIGHUP ignored: a new rule takes a restart" "$run/err" || problems+=("SIGHUP not logged: $(cat -v "$run/err")")
  fi
  asleep "$pid" || problems+=("not asleep after SIGHUP")
  [ "$blocked" = 0000000000000000 ] || problems+=("SigBlk $blocked, expected 0")
  kill -s "$signal" "$pid"
  # The signal ends it at once; the bound is generous for a loaded machine.
  for _ in $(seq 200); do
    [ "$(status_field "$pid" State)" = Z ] || ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null && [ "$(status_field "$pid" State)" != Z ]; then
    problems+=("still running 20 s after SIG$signal")
    kill -9 "$pid"
  fi
  { wait "$pid"; } 2>/dev/null  # without bash's report of how it ended
  status=$?
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] || problems+=("status $status, expected $expected (ended by SIG$signal)")
  [ -s "$run/out" ] && problems+=("wrote to standard output")
  [ ${#problems[@]} -eq 0 ] || fail "$signal: ${problems[*]}"
done
finish
