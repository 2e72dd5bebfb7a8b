# A daemon started from a shell script with SIGINT and SIGQUIT ignored (as
# `&` and `trap '' INT QUIT` leave them) still ends on SIGINT, SIGQUIT and
# SIGTERM: it resets the signal state it inherited, but for SIGPIPE, which
# it ignores, and SIGHUP, which it logs and survives. The daemon starts only
# with CAP_SYS_TIME, so it runs as under the unit, with a state directory of
# its own and its rule's transitions both months from today: it only sleeps.
# Without the right to hold CAP_SYS_TIME (not root) the test is skipped.
source "$(dirname "$0")/lib.sh"

# CAP_SYS_TIME is capability 25.
effective=$(awk '$1 == "CapEff:" {print $2}' /proc/self/status)
if [ "$(id -u)" -ne 0 ] || (( (0x$effective >> 25 & 1) == 0 )); then
  echo "not root with CAP_SYS_TIME: the daemon cannot start, so its signals cannot be seen; skipped"
  exit 77
fi

month=$(date -u +%-m)
start_month=$(( (month + 5) % 12 + 1 ))
end_month=$(( start_month % 12 + 1 ))
rule="AAA0BBB,$start_month,0,1,3600,$end_month,0,1,7200,3600"

status_field() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status" 2>/dev/null; }

# start_ignoring COMMAND...: runs it in the background with SIGINT and SIGQUIT
# ignored; sets pid.
start_ignoring() {
  (trap '' INT QUIT; ulimit -c 1; exec "$@") >"$WORK/out" 2>"$WORK/err" &
  pid=$!
}

# asleep PID: waits up to 20 s for the process to be the daemon (past the
# execs of env and setpriv) and asleep; fails at once when it ends (a
# zombie, or gone).
daemon_exe=$(readlink -f "$DAEMON")
asleep() {
  local tries
  for tries in $(seq 200); do
    case $(status_field "$1" State) in
      S) [ "$(readlink "/proc/$1/exe")" = "$daemon_exe" ] && return 0 ;;
      Z | "") return 1 ;;
    esac
    sleep 0.1
  done
  return 1
}

mkdir -p "$WORK/state"
start_daemon() { start_ignoring env -u TZ -u SCD_CATCH_UP STATE_DIRECTORY="$WORK/state" "$DAEMON" "$rule"; }

# The start itself leaves SIGINT and SIGQUIT ignored (bits 1 and 2).
cases=$((cases + 1))
start_ignoring sleep 60
# Read once the subshell has become sleep, past its trap.
sleep_exe=$(readlink -f "$(command -v sleep)")
for tries in $(seq 200); do
  [ "$(readlink "/proc/$pid/exe")" = "$sleep_exe" ] && break
  sleep 0.1
done
ignored=$(status_field "$pid" SigIgn)
kill -9 "$pid"
wait "$pid" 2>/dev/null
(( (0x$ignored & 0x6) == 0x6 )) || fail "the start does not ignore SIGINT and SIGQUIT (SigIgn $ignored)"

for signal in INT QUIT TERM; do
  cases=$((cases + 1))
  start_daemon
  if ! asleep "$pid"; then
    fail "$signal: the daemon is not asleep: $(cat -v "$WORK/err")"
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
    for tries in $(seq 200); do
      grep -q '^SIGHUP ignored' "$WORK/err" && break
      sleep 0.1
    done
    grep -q '^SIGHUP ignored: a new rule takes a restart' "$WORK/err" || problems+=("SIGHUP not logged: $(cat -v "$WORK/err")")
  fi
  asleep "$pid" || problems+=("not asleep after SIGHUP")
  [ "$blocked" = 0000000000000000 ] || problems+=("SigBlk $blocked, expected 0")
  kill -s "$signal" "$pid"
  # The signal ends it at once; the bound is generous for a loaded machine.
  for tries in $(seq 200); do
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
  [ -s "$WORK/out" ] && problems+=("wrote to standard output")
  [ ${#problems[@]} -eq 0 ] || fail "$signal: ${problems[*]}"
done
finish
