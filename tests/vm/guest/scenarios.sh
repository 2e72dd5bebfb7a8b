# The scenarios, run inside the test machine as root. Each sets the kernel
# clock ten seconds before a transition, starts the daemon and watches the
# clock with scd-clock-watch. The lead and every wait leave room for a slow
# machine (software emulation on a loaded host): each check judges what
# happened, never how fast. Every check ends in one line that the host
# reads:
#   SCD-RESULT PASS|FAIL SCENARIO: what was seen
# and the end of the run in
#   SCD-DONE scenarios=N
# The kernel clock is local wall time here, as the daemon expects: busybox
# date without TZ works in it directly.

DAEMON=/bin/seasonal-clock-daemon
WATCH=/bin/scd-clock-watch
AS_NOBODY=/bin/scd-run-as-nobody
SCENARIOS=0
# How far an instant may lie from the transition: the cycle rounds the
# clock to the nearest second (half a second either way), plus 20 ms. The
# watch places a step between two of its samples; a watch kept off the
# processor widens that window, which the check allows for.
INSTANT_TOLERANCE_S=0.520
SIZE_TOLERANCE_NS=1000000
# Set the clock this far before a transition, and watch this long: the step
# comes at the transition however slowly the daemon starts, as long as it
# reads the clock before it.
LEAD_S=10
WATCH_S=14

result() {  # result PASS|FAIL SCENARIO TEXT
  echo "SCD-RESULT $1 $2: $3"
}

epoch_of() { date -d "$1" +%s; }

set_clock() { date -s "$1" >/dev/null; }

uptime_ms() { awk '{ printf "%d", $1 * 1000 }' /proc/uptime; }

# The clock text LEAD_S seconds before TEXT ("YYYY-MM-DD HH:MM:SS").
before_text() { date -d "@$(( $(epoch_of "$1") - LEAD_S ))" '+%Y-%m-%d %H:%M:%S'; }

# wait_until SECONDS COMMAND...: runs COMMAND again until it succeeds, for at
# most SECONDS on the boot-time clock (the wall clock is the one under test).
wait_until() {
  local deadline=$(( $(uptime_ms) + $1 * 1000 ))
  shift
  until "$@"; do
    [ "$(uptime_ms)" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# Prints "SIZE_ERROR_NS INSTANT_ERROR_S WINDOW_NS SIZE_NS" for each step line;
# INSTANT_ERROR_S is that of the last sample before the step.
step_figures() {  # step_figures WATCH_FILE SHIFT_SECONDS TRANSITION_EPOCH
  awk -v shift="$2" -v at="$3" '
    /^step / {
      for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
      printf "%d %.6f %d %s\n", v["size_ns"] - shift * 1e9, v["before"] - at, v["window_ns"], v["size_ns"]
    }' "$1"
}

steps_in() { grep -c '^step ' "$1"; }

proc_field() {  # proc_field PID FIELD: the first word after "FIELD:" in /proc/PID/status
  awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status" 2>/dev/null
}

alive() { kill -0 "$1" 2>/dev/null; }

# is_daemon_asleep PID: the process is the daemon (past any exec on the way)
# and sleeping.
is_daemon_asleep() {
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$DAEMON" ] && [ "$(proc_field "$1" State)" = S ]
}

stop_daemon() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

# check_one_step SCENARIO WATCH_FILE SHIFT TRANSITION_TEXT
check_one_step() {
  local name=$1 file=$2 shift_s=$3 at_text=$4 count figures
  count=$(steps_in "$file")
  if [ "$count" -ne 1 ]; then
    result FAIL "$name" "expected one step of ${shift_s} s at $at_text, saw $count: $(cat "$file" | tr '\n' ';')"
    return 1
  fi
  figures=$(step_figures "$file" "$shift_s" "$(epoch_of "$at_text")")
  set -- $figures
  echo "SCD-FIGURE $name step_size_ns=$4 size_error_ns=$1 instant_error_s=$2 watch_window_ns=$3"
  # The step lies between the sample before it (instant error $2) and the
  # one after ($3 ns later): that window must meet the tolerated interval.
  if awk -v se="$1" -v ie="$2" -v w="$3" -v st="$SIZE_TOLERANCE_NS" -v it="$INSTANT_TOLERANCE_S" \
       'BEGIN { exit !((se < 0 ? -se : se) <= st && ie <= it && ie + w / 1e9 >= -it) }'; then
    result PASS "$name" "one step of $4 ns (shift ${shift_s} s, off by $1 ns) at $at_text $2 s (window $3 ns)"
  else
    result FAIL "$name" "step of $4 ns at $at_text $2 s (window $3 ns): off by more than ${SIZE_TOLERANCE_NS} ns or ${INSTANT_TOLERANCE_S} s"
    return 1
  fi
}

check_no_step() {  # check_no_step SCENARIO WATCH_FILE WHAT
  local count
  count=$(steps_in "$2")
  if [ "$count" -eq 0 ]; then
    result PASS "$1" "$3: the clock did not move"
  else
    result FAIL "$1" "$3: the clock moved: $(grep '^step ' "$2" | tr '\n' ';')"
  fi
}

# After its shift the daemon pauses a whole day: it must be alive, asleep,
# and silent.
check_pausing() {  # check_pausing SCENARIO PID ERR_FILE
  local state
  wait_until 30 is_daemon_asleep "$2"
  state=$(proc_field "$2" State)
  if alive "$2" && [ "$state" = S ] && [ ! -s "$3" ]; then
    result PASS "$1" "daemon pausing after the shift (state $state), nothing printed"
  else
    result FAIL "$1" "daemon not pausing quietly: state '${state:-gone}', stderr '$(cat "$3")'"
  fi
}

# shift_scenario NAME TRANSITION_TEXT SHIFT COMMAND...: one step of SHIFT
# seconds at the transition, then the daemon pauses.
shift_scenario() {
  local name=$1 at_text=$2 shift_s=$3 watch_pid daemon_pid
  shift 3
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "$(before_text "$at_text")"
  $WATCH $WATCH_S >"/tmp/$name.watch" &
  watch_pid=$!
  "$@" 2>"/tmp/$name.err" &
  daemon_pid=$!
  wait "$watch_pid"
  check_one_step "$name" "/tmp/$name.watch" "$shift_s" "$at_text"
  check_pausing "$name" "$daemon_pid" "/tmp/$name.err"
  stop_daemon "$daemon_pid"
}

# End of daylight time, then the repeated hour: the clock is set back before
# 02:00 once more while the daemon pauses; no second step may follow.
end_and_repeated_hour() {
  local name=end-parameter rule=EST5EDT,4,1,0,3600,10,-1,0,7200,3600 watch_pid daemon_pid
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "$(before_text "2024-10-27 02:00:00")"
  $WATCH $WATCH_S >"/tmp/$name.watch" &
  watch_pid=$!
  env -i $DAEMON "$rule" 2>"/tmp/$name.err" &
  daemon_pid=$!
  wait "$watch_pid"
  check_one_step "$name" "/tmp/$name.watch" -3600 "2024-10-27 02:00:00"

  name=repeated-hour
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "$(before_text "2024-10-27 02:00:00")"
  $WATCH $WATCH_S >"/tmp/$name.watch"
  check_no_step "$name" "/tmp/$name.watch" "02:00:00 came again"
  check_pausing "$name" "$daemon_pid" "/tmp/end-parameter.err"
  stop_daemon "$daemon_pid"
}

# Without CAP_SYS_TIME the daemon sleeps like any other until the
# transition, then ends with status 11 and the system's reason.
unprivileged() {
  local name=unprivileged watch_pid daemon_pid status lines
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "$(before_text "2024-04-07 01:00:00")"
  $WATCH $WATCH_S >"/tmp/$name.watch" &
  watch_pid=$!
  env -i $AS_NOBODY $DAEMON 2>"/tmp/$name.err" &
  daemon_pid=$!
  local uid_before early=yes
  # Asleep as the daemon, past the helper's change of user and its exec.
  wait_until 30 is_daemon_asleep "$daemon_pid" && early=no
  uid_before=$(proc_field "$daemon_pid" Uid)
  wait "$watch_pid"
  wait "$daemon_pid"
  status=$?
  lines=$(wc -l <"/tmp/$name.err")
  echo "SCD-FIGURE $name uid=$uid_before status=$status message=$(cat "/tmp/$name.err")"
  if [ "$early" = no ] && [ "$uid_before" = 65534 ] && [ "$status" -eq 11 ] && [ "$lines" -eq 1 ] &&
     grep -q 'Operation not permitted' "/tmp/$name.err"; then
    result PASS "$name" "uid $uid_before waited for the transition, then status $status: $(cat "/tmp/$name.err")"
  else
    result FAIL "$name" "ended early: $early, uid $uid_before, status $status, $lines lines: $(cat "/tmp/$name.err")"
  fi
  check_no_step "$name" "/tmp/$name.watch" "without CAP_SYS_TIME"
}

# Unusable rules end the daemon with status 2, before the clock is touched,
# even seconds before a transition of the default rule: a daemon that slept
# instead would step the clock at 01:00, which the watch would see. The time
# each takes is shown, not judged.
unusable_rules() {
  local name=unusable watch_pid rule status started elapsed lines
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "$(before_text "2024-04-07 01:00:00")"
  $WATCH $WATCH_S >"/tmp/$name.watch" &
  watch_pid=$!
  for rule in EST5EDT,13 EST5EDT,4,1,0,90000 EST5EDT,4,1,x EST5EDT,4,1,0,3600,10,-1,0,7200,40000; do
    started=$(uptime_ms)
    env -i $DAEMON "$rule" 2>"/tmp/$name.err"
    status=$?
    elapsed=$(( $(uptime_ms) - started ))
    lines=$(wc -l <"/tmp/$name.err")
    echo "SCD-FIGURE $name rule=$rule status=$status elapsed_ms=$elapsed message=$(cat "/tmp/$name.err")"
    if [ "$status" -eq 2 ] && [ "$lines" -eq 1 ]; then
      result PASS "$name" "$rule: status 2 after $elapsed ms: $(cat "/tmp/$name.err")"
    else
      result FAIL "$name" "$rule: status $status after $elapsed ms, $lines lines: $(cat "/tmp/$name.err")"
    fi
  done
  wait "$watch_pid"
  check_no_step "$name" "/tmp/$name.watch" "around 01:00 with unusable rules"
}

# Months before its transition the daemon sleeps: state S, no wakeups.
asleep() {
  local name=asleep daemon_pid state switches_before switches_after rss
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2024-01-15 09:30:00"
  env -i $DAEMON 2>"/tmp/$name.err" &
  daemon_pid=$!
  wait_until 30 is_daemon_asleep "$daemon_pid"
  switches_before=$(proc_field "$daemon_pid" voluntary_ctxt_switches)
  sleep 5
  state=$(proc_field "$daemon_pid" State)
  switches_after=$(proc_field "$daemon_pid" voluntary_ctxt_switches)
  # smaps_rollup walks the page tables; VmRSS can lag behind on small
  # processes (the kernel batches its per-task counters).
  rss=$(awk '$1 == "Rss:" { print $2 }' "/proc/$daemon_pid/smaps_rollup")
  echo "SCD-FIGURE $name state=$state voluntary_ctxt_switches=$switches_before..$switches_after rss_kib=$rss vmrss_kib=$(proc_field "$daemon_pid" VmRSS)"
  if [ "$state" = S ] && [ -n "$switches_before" ] && [ "$switches_before" = "$switches_after" ] && [ ! -s "/tmp/$name.err" ]; then
    result PASS "$name" "state $state, voluntary context switches $switches_before over five seconds, resident set $rss KiB"
  else
    result FAIL "$name" "state '$state', voluntary context switches $switches_before..$switches_after, stderr '$(cat "/tmp/$name.err")'"
  fi
  stop_daemon "$daemon_pid"
}

# First the daemon that cannot set the clock: it runs the whole shift but
# the setting, so under software emulation the later, measured shifts do not
# pay for translating that code on its first run.
unprivileged
# Start of daylight time, default rule: no parameter, no TZ.
shift_scenario start-default "2024-04-07 01:00:00" 3600 env -i $DAEMON
end_and_repeated_hour
# The rule from TZ: the European rule, whose start is no transition of the
# defaults.
shift_scenario start-tz "2024-03-31 02:00:00" 3600 \
  env -i TZ=CET-1CES,3,-1,0,7200,10,-1,0,10800,3600 $DAEMON
unusable_rules
asleep
echo "SCD-DONE scenarios=$SCENARIOS"
