# The scenarios, run inside the test machine as root. Each sets the kernel
# clock a few seconds before a transition, starts the daemon and watches the
# clock with scd-clock-watch; the checks and their lines are in lib.sh. The
# end of the run is told by
#   SCD-DONE scenarios=N

. /guest/lib.sh
. /guest/record.sh
. /guest/clock_set.sh
. /guest/confined.sh
. /guest/localtime.sh
. /guest/y2038.sh
. /guest/zone_update.sh
. /guest/init_script.sh

# shift_scenario NAME SET_TEXT TRANSITION_TEXT SHIFT ARG...: the daemon
# (`env -i ARG...`, logged) makes one step of SHIFT seconds at the
# transition, lives on after it, and the RTC follows (check_stepped).
shift_scenario() {
  local name=$1 set_text=$2 at_text=$3 shift_s=$4
  shift 4
  SCENARIOS=$((SCENARIOS + 1))
  watched_start "$name" "$set_text" 6 "$@"
  check_one_step "$name" "/tmp/$name.watch" "$shift_s" "$at_text"
  check_stepped "$name" "$DAEMON_PID"
  stop_daemon "$DAEMON_PID"
}

# End of daylight time, then the repeated hour: the clock is set back before
# the end once more while the daemon pauses, and again after a restart of
# the daemon on its state directory; no second step may follow.
# end_and_repeated_hour [RULE END_TEXT NEXT_START_TEXT]: the rule given as
# the parameter, the end it makes and the start it aims at next (by default
# the native rule EST5EDT,4,1,0,3600,10,-1,0,7200,3600).
end_and_repeated_hour() {
  local rule=${1:-EST5EDT,4,1,0,3600,10,-1,0,7200,3600} end_text=${2:-2024-10-27 02:00:00}
  local next_text=${3:-2025-04-06 01:00:00} name=end-parameter daemon_pid before_end
  local state=/tmp/state-end
  before_end=$(date -d "@$(($(epoch_of "$end_text") - 3))" '+%F %T')
  SCENARIOS=$((SCENARIOS + 1))
  make_state_directory end
  watched_start $name "$before_end" 6 STATE_DIRECTORY=$state $DAEMON "$rule"
  daemon_pid=$DAEMON_PID
  check_one_step "$name" "/tmp/$name.watch" -3600 "$end_text"
  check_stepped "$name" "$daemon_pid"
  pass_if "$name" "the step record says 'made end $end_text'" record_says $state "end $end_text"

  name=repeated-hour
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "$before_end"
  $WATCH 6 >"/tmp/$name.watch"
  check_no_step "$name" "/tmp/$name.watch" "$end_text came again"
  check_pausing "$name" "$daemon_pid" end-parameter
  stop_daemon "$daemon_pid"

  # Late in the repeated hour, as after `systemctl restart`: the new daemon
  # reads the record and aims at the next start of daylight time.
  name=restart-repeated-hour
  SCENARIOS=$((SCENARIOS + 1))
  watched_start $name "$before_end" 6 STATE_DIRECTORY=$state $DAEMON "$rule"
  daemon_pid=$DAEMON_PID
  check_no_step "$name" "/tmp/$name.watch" "restarted at $before_end after the end of daylight time"
  pass_if "$name" "the restarted daemon aims at the start of $next_text" \
    log_has $name "; next transition the start at $next_text"
  check_asleep "$name" "$daemon_pid" "after $end_text came a second time"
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

# Started as root where its user does not exist, the daemon ends at once
# with status 67 and says how to make the user, before it reads anything,
# here three seconds before a transition: the clock stays where it is. A
# user of uid 0 named by SCD_USER is refused the same way.
no_user() {
  local name=no-user watch_pid
  SCENARIOS=$((SCENARIOS + 1))
  cp /etc/passwd /tmp/passwd.kept
  grep -v '^seasonal-clock-daemon:' /tmp/passwd.kept >/etc/passwd
  set_clock "2024-04-07 00:59:57"
  $WATCH 5 >"/tmp/$name.watch" &
  watch_pid=$!
  check_ends_at_once "$name" 67 \
    'started as root, it runs as the user seasonal-clock-daemon, which this machine does not have: create it with systemd-sysusers' \
    env -i $DAEMON
  cp /tmp/passwd.kept /etc/passwd
  check_ends_at_once "$name-uid-0" 67 'the user root, which has uid 0: it never runs confined as root' \
    env -i SCD_USER=root $DAEMON
  wait "$watch_pid"
  check_no_step "$name" "/tmp/$name.watch" "started as root without its user, or naming root"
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

# measure_asleep SCENARIO PID ERR_FILE [SECONDS]: over SECONDS (five by
# default) of its sleep the daemon stays in state S and does not wake (its
# voluntary context switches do not change), and adds nothing to ERR_FILE.
measure_asleep() {
  local name=$1 pid=$2 seconds=${4:-5} state switches_before switches_after rss printed_before printed_after
  switches_before=$(proc_field "$pid" voluntary_ctxt_switches)
  printed_before=$(wc -c <"$3")
  sleep "$seconds"
  state=$(proc_field "$pid" State)
  switches_after=$(proc_field "$pid" voluntary_ctxt_switches)
  printed_after=$(wc -c <"$3")
  # smaps_rollup walks the page tables; VmRSS can lag behind on small
  # processes (the kernel batches its per-task counters).
  rss=$(awk '$1 == "Rss:" { print $2 }' "/proc/$pid/smaps_rollup")
  echo "SCD-FIGURE $name state=$state voluntary_ctxt_switches=$switches_before..$switches_after wakeups=$((switches_after - switches_before)) rss_kib=$rss vmrss_kib=$(proc_field "$pid" VmRSS)"
  if [ "$state" = S ] && [ -n "$switches_before" ] && [ "$switches_before" = "$switches_after" ] &&
     [ "$printed_before" = "$printed_after" ]; then
    result PASS "$name" "state $state, voluntary context switches $switches_before over $seconds s, resident set $rss KiB"
  else
    result FAIL "$name" "state '$state', voluntary context switches $switches_before..$switches_after, printed meanwhile: '$(tail -c +$((printed_before + 1)) "$3")'"
  fi
}

# Months before its transition the daemon sleeps: state S, no wakeups, and
# hwclock reads the RTC beside it. Bare, and as under systemd: with a state
# directory, a record and the journal.
asleep() {
  local pid state=/tmp/state-asleep
  SCENARIOS=$((SCENARIOS + 2))
  set_clock "2024-01-15 09:30:00"
  env -i $DAEMON 2>/tmp/asleep.err &
  pid=$!
  wait_until 5 sleeping $pid
  measure_asleep asleep $pid /tmp/asleep.err
  check_hwclock asleep
  stop_daemon $pid

  make_state_directory asleep
  write_record $state $DEFAULT_RULE_FIELDS "end 2023-10-29 02:00:00"
  start_logged asleep-recorded STATE_DIRECTORY=$state $DAEMON
  pid=$DAEMON_PID
  until_asleep asleep-recorded $pid
  pass_if asleep-recorded "the state directory stays the daemon's user's alone ($(stat -c '%u %a' $state))" \
    test "$(stat -c '%u %a' $state)" = "$DAEMON_UID 700"
  check_confined asleep-recorded $pid
  measure_asleep asleep-recorded $pid /tmp/asleep-recorded.log
  check_hwclock asleep-recorded
  stop_daemon $pid
}

# Started 0.3 s before an instant, the daemon steps at it (the reading is
# not rounded up to the instant, which would count it as passed). The watch
# ends a second after the step, or 30 s on: a daemon started late on a
# loaded machine still steps within it.
just_before_the_instant() {
  local name=just-before-the-instant watch_pid
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2024-04-07 00:59:59"
  $WATCH --after-step=1 30 >"/tmp/$name.watch" &
  watch_pid=$!
  sleep 0.7
  start_logged $name $DAEMON
  wait $watch_pid
  check_one_step $name /tmp/$name.watch 3600 "2024-04-07 01:00:00"
  check_stepped $name $DAEMON_PID
  stop_daemon $DAEMON_PID
}

# A system call outside the daemon's filter ends the process at once, with
# one line and status 70: the probe confines itself exactly as the daemon
# does, checks that the calls of a pass still work, then makes a forbidden
# one. (A test program: the daemon itself has no switch for it.) Its log
# line comes first on standard error (no journal here): the last line is
# judged.
forbidden_call() {
  SCENARIOS=$((SCENARIOS + 1))
  daemons_own /tmp/state-probe
  check_ends_at_once forbidden-call 70 "internal failure: forbidden system call $SOCKET_CALL\$" \
    sh -c '/bin/scd-confinement-probe pass /tmp/state-probe 2>/tmp/probe.err; s=$?; tail -n 1 /tmp/probe.err >&2; exit $s'
}

# On this machine's own kernel (Debian's, Landlock ABI 2 or later) the probe,
# started as root, becomes the daemon's user and confines itself as the
# daemon does: Landlock leaves it the zone and the state directory, and
# refuses /etc/shadow, /etc/passwd (which the user may read) and a new file
# in /tmp (where it may write).
confined_files() {
  local name=confined-files work=/tmp/probe-files line
  SCENARIOS=$((SCENARIOS + 1))
  rm -rf $work && mkdir -p $work/zoneinfo/Test && echo "a zone" >$work/zoneinfo/Test/Zone && daemons_own $work/state
  /bin/scd-confinement-probe files $work $work/state >/tmp/$name.out 2>/tmp/$name.err
  echo "SCD-FIGURE $name status=$? $(tr '\n' ';' </tmp/$name.out)"
  for line in "landlock: in force" "/etc/shadow, read: refused: Permission denied" \
    "/etc/passwd, read: refused: Permission denied" "a new file in /tmp: refused: Permission denied" \
    "the zone, read: allowed" "a new file in the state directory: allowed" \
    "a file renamed over another there: allowed" "the zone's directories watched again: allowed"; do
    pass_if $name "$line" grep -qxF "$line" /tmp/$name.out
  done
}

# Every scenario, on amd64.
all_scenarios() {
  unprivileged
  no_user
  forbidden_call
  confined_files
  # Start of daylight time, default rule: no parameter, no TZ.
  shift_scenario start-default "2024-04-07 00:59:57" "2024-04-07 01:00:00" 3600 $DAEMON
  just_before_the_instant
  end_and_repeated_hour
  # The rule from TZ: the European rule, whose start is no transition of the
  # defaults.
  shift_scenario start-tz "2024-03-31 01:59:57" "2024-03-31 02:00:00" 3600 \
    TZ=CET-1CES,3,-1,0,7200,10,-1,0,10800,3600 $DAEMON
  # Names only, the native form: the defaults' transitions (a C library's
  # time-zone code would load posixrules for such a TZ).
  shift_scenario start-names-only "2024-04-07 00:59:57" "2024-04-07 01:00:00" 3600 TZ=CET-1CES $DAEMON
  # A POSIX string: the United States' start, the second Sunday of March.
  shift_scenario start-posix "2024-03-10 01:59:57" "2024-03-10 02:00:00" 3600 TZ=EST5EDT,M3.2.0,M11.1.0 $DAEMON
  # Zone names of the test zones, read from /usr/share/zoneinfo: as the
  # parameter, and in TZ.
  shift_scenario start-zone-name "2024-03-31 01:59:57" "2024-03-31 02:00:00" 3600 $DAEMON Test/Berlin
  shift_scenario end-zone-tz "2024-10-27 02:59:57" "2024-10-27 03:00:00" -3600 TZ=Test/Berlin $DAEMON
  unusable_rules
  asleep
  killed_after_step
  catch_up
  set_back_under_record
  untrusted_records
  clock_set_back
  clock_set_forward
  clock_set_past
  dead_battery
  suspended_over_the_instant
  localtime_guard
  zone_updates
  confined_paths
  init_script_status
}

# The ARM machines' share, under software emulation: the zone-name rule's
# steps at the start and at the end of daylight time, the restart in the
# repeated hour, the RTC after each step, the step from 0.3 s before its
# instant, the idle daemon, the zone's file replaced during the sleep (the
# watch and the zone read again under this architecture's filter), the
# confined daemon's paths (SIGHUP's handler and syslog take calls of their
# own on armhf), the forbidden call by this architecture's number, and the
# step past January 2038 (last: busybox armhf cannot look at the files it
# leaves).
arm_scenarios() {
  unprivileged
  no_user
  forbidden_call
  confined_files
  shift_scenario start-zone-name "2024-03-31 01:59:57" "2024-03-31 02:00:00" 3600 $DAEMON Test/Berlin
  end_and_repeated_hour Test/Berlin "2024-10-27 03:00:00" "2025-03-30 02:00:00"
  just_before_the_instant
  asleep
  zone_updates
  confined_paths
  step_past_2038
}

case $(uname -m) in
  aarch64 | armv7l) arm_scenarios ;;
  *) all_scenarios ;;
esac
# Last: no daemon of any scenario before ended on a trapped system call.
no_trapped_call
echo "SCD-DONE scenarios=$SCENARIOS"
