# The scenarios, run inside the test machine as root. Each sets the kernel
# clock a few seconds before a transition, starts the daemon and watches the
# clock with scd-clock-watch; the checks and their lines are in lib.sh. The
# end of the run is told by
#   SCD-DONE scenarios=N

. /guest/lib.sh
. /guest/record.sh
. /guest/clock_set.sh

# shift_scenario NAME SET_TEXT TRANSITION_TEXT SHIFT COMMAND...: one step of
# SHIFT seconds at the transition, then the daemon pauses.
shift_scenario() {
  local name=$1 set_text=$2 at_text=$3 shift_s=$4 watch_pid daemon_pid
  shift 4
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "$set_text"
  $WATCH 6 >"/tmp/$name.watch" &
  watch_pid=$!
  "$@" 2>"/tmp/$name.err" &
  daemon_pid=$!
  wait "$watch_pid"
  check_one_step "$name" "/tmp/$name.watch" "$shift_s" "$at_text"
  check_pausing "$name" "$daemon_pid" "/tmp/$name.err"
  stop_daemon "$daemon_pid"
}

# End of daylight time, then the repeated hour: the clock is set back before
# 02:00 once more while the daemon pauses, and again after a restart of the
# daemon on its state directory; no second step may follow.
end_and_repeated_hour() {
  local name=end-parameter rule=EST5EDT,4,1,0,3600,10,-1,0,7200,3600 watch_pid daemon_pid
  local state=/tmp/state-end
  SCENARIOS=$((SCENARIOS + 1))
  make_state_directory end
  set_clock "2024-10-27 01:59:57"
  $WATCH 6 >"/tmp/$name.watch" &
  watch_pid=$!
  env -i STATE_DIRECTORY=$state $DAEMON "$rule" 2>"/tmp/$name.err" &
  daemon_pid=$!
  wait "$watch_pid"
  check_one_step "$name" "/tmp/$name.watch" -3600 "2024-10-27 02:00:00"
  pass_if "$name" "the step record says 'made end 2024-10-27 02:00:00'" record_says $state "end 2024-10-27 02:00:00"

  name=repeated-hour
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2024-10-27 01:59:57"
  $WATCH 6 >"/tmp/$name.watch"
  check_no_step "$name" "/tmp/$name.watch" "02:00:00 came again"
  check_pausing "$name" "$daemon_pid" "/tmp/end-parameter.err"
  stop_daemon "$daemon_pid"

  # Late in the repeated hour, as after `systemctl restart`: the new daemon
  # reads the record and aims at the next start of daylight time.
  name=restart-repeated-hour
  SCENARIOS=$((SCENARIOS + 1))
  watched_start $name "2024-10-27 01:59:57" 6 STATE_DIRECTORY=$state $DAEMON "$rule"
  daemon_pid=$DAEMON_PID
  check_no_step "$name" "/tmp/$name.watch" "restarted at 01:59:57 after the end of daylight time"
  pass_if "$name" "the restarted daemon aims at the start of 2025-04-06 01:00:00" \
    log_has $name '; next transition the start at 2025-04-06 01:00:00'
  check_asleep "$name" "$daemon_pid" "after 02:00:00 came a second time"
  stop_daemon "$daemon_pid"
}

# Without CAP_SYS_TIME the daemon ends at start with status 11 and the
# reason, not at the transition, here ten seconds later (months later on a
# real machine).
unprivileged() {
  local name=unprivileged watch_pid
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2024-04-07 00:59:50"
  $WATCH 5 >"/tmp/$name.watch" &
  watch_pid=$!
  check_ends_at_once "$name" 11 \
    'cannot set the clock: Operation not permitted (the process lacks CAP_SYS_TIME)' \
    env -i $AS_NOBODY $DAEMON
  wait "$watch_pid"
  check_no_step "$name" "/tmp/$name.watch" "as uid 65534, without CAP_SYS_TIME"
}

# Unusable rules end the daemon at once with status 2, before the clock is
# touched, even a few seconds before a transition of the default rule.
unusable_rules() {
  local name=unusable watch_pid rule status started elapsed lines
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2024-04-07 00:59:57"
  $WATCH 5 >"/tmp/$name.watch" &
  watch_pid=$!
  for rule in EST5EDT,13 EST5EDT,4,1,0,90000 EST5EDT,4,1,x EST5EDT,4,1,0,3600,10,-1,0,7200,40000; do
    started=$(uptime_ms)
    timeout -s KILL 10 env -i $DAEMON "$rule" 2>"/tmp/$name.err"
    status=$?
    elapsed=$(( $(uptime_ms) - started ))
    lines=$(wc -l <"/tmp/$name.err")
    echo "SCD-FIGURE $name rule=$rule status=$status elapsed_ms=$elapsed message=$(cat "/tmp/$name.err")"
    if [ "$status" -eq 2 ] && [ "$lines" -eq 1 ] && [ "$elapsed" -lt 1000 ]; then
      result PASS "$name" "$rule: status 2 after $elapsed ms: $(cat "/tmp/$name.err")"
    else
      result FAIL "$name" "$rule: status $status after $elapsed ms, $lines lines: $(cat "/tmp/$name.err")"
    fi
  done
  wait "$watch_pid"
  check_no_step "$name" "/tmp/$name.watch" "around 01:00 with unusable rules"
}

# measure_asleep SCENARIO PID ERR_FILE: over five seconds of its sleep the
# daemon stays in state S and does not wake (its voluntary context switches
# do not change), and prints no end message on ERR_FILE.
measure_asleep() {
  local name=$1 pid=$2 state switches_before switches_after rss
  switches_before=$(proc_field "$pid" voluntary_ctxt_switches)
  sleep 5
  state=$(proc_field "$pid" State)
  switches_after=$(proc_field "$pid" voluntary_ctxt_switches)
  # smaps_rollup walks the page tables; VmRSS can lag behind on small
  # processes (the kernel batches its per-task counters).
  rss=$(awk '$1 == "Rss:" { print $2 }' "/proc/$pid/smaps_rollup")
  echo "SCD-FIGURE $name state=$state voluntary_ctxt_switches=$switches_before..$switches_after wakeups=$((switches_after - switches_before)) rss_kib=$rss vmrss_kib=$(proc_field "$pid" VmRSS)"
  if [ "$state" = S ] && [ -n "$switches_before" ] && [ "$switches_before" = "$switches_after" ] && ! grep -q '^seasonal-clock-daemon: ' "$3"; then
    result PASS "$name" "state $state, voluntary context switches $switches_before over five seconds, resident set $rss KiB"
  else
    result FAIL "$name" "state '$state', voluntary context switches $switches_before..$switches_after, stderr '$(cat "$3")'"
  fi
}

# Months before its transition the daemon sleeps: state S, no wakeups. Bare,
# and as under systemd: with a state directory, a record and the journal.
# One at a time: the RTC device opens for one process only.
asleep() {
  local pid state=/tmp/state-asleep
  SCENARIOS=$((SCENARIOS + 2))
  set_clock "2024-01-15 09:30:00"
  env -i $DAEMON 2>/tmp/asleep.err &
  pid=$!
  wait_until 5 sleeping $pid
  measure_asleep asleep $pid /tmp/asleep.err
  stop_daemon $pid

  make_state_directory asleep
  write_record $state $DEFAULT_RULE_FIELDS "end 2023-10-29 02:00:00"
  start_logged asleep-recorded STATE_DIRECTORY=$state $DAEMON
  pid=$DAEMON_PID
  until_asleep asleep-recorded $pid
  # Its log holds the start line, and nothing after it.
  grep -v '^<6>started: ' /tmp/asleep-recorded.log >/tmp/asleep-recorded.later
  measure_asleep asleep-recorded $pid /tmp/asleep-recorded.later
  stop_daemon $pid
}

# A system call outside the daemon's filter ends the process at once, with
# one line and status 70: the probe confines itself exactly as the daemon
# does, checks that the calls of a pass still work, then makes a forbidden
# one. (A test program: the daemon itself has no switch for it.) Its log
# line comes first on standard error (no journal here): the last line is
# judged.
forbidden_call() {
  SCENARIOS=$((SCENARIOS + 1))
  mkdir -p /tmp/state-probe
  check_ends_at_once forbidden-call 70 "internal failure: forbidden system call 41" \
    sh -c '/bin/scd-confinement-probe pass /tmp/state-probe 2>/tmp/probe.err; s=$?; tail -n 1 /tmp/probe.err >&2; exit $s'
}

unprivileged
forbidden_call
# Start of daylight time, default rule: no parameter, no TZ.
shift_scenario start-default "2024-04-07 00:59:57" "2024-04-07 01:00:00" 3600 env -i $DAEMON
end_and_repeated_hour
# The rule from TZ: the European rule, whose start is no transition of the
# defaults.
shift_scenario start-tz "2024-03-31 01:59:57" "2024-03-31 02:00:00" 3600 \
  env -i TZ=CET-1CES,3,-1,0,7200,10,-1,0,10800,3600 $DAEMON
unusable_rules
asleep
killed_after_step
catch_up
untrusted_records
clock_set_back
clock_set_forward
clock_set_past
dead_battery
suspended_over_the_instant
echo "SCD-DONE scenarios=$SCENARIOS"
