# The step record in the state directory (source it after lib.sh): a kill -9
# just after a step, a second daemon beside a running one, the catch-up of a
# missed transition, and records that cannot be trusted. Each daemon here has
# its own directory under /tmp, named by STATE_DIRECTORY.

# The daemon is killed with SIGKILL within a sample of its step back at 02:00
# (the record says the step is under way before it, made after the RTC
# write). Started again at once, in the same boot, it finds the clock moved
# by the shift: it completes the step (the RTC written, the record made) or
# finds it made, and makes no second one. Started again late in the repeated
# hour: no second step. A second daemon on the same state directory then
# ends at once, and the first keeps running.
killed_after_step() {
  local name=killed-after-step state=/tmp/state-killed daemon_pid status
  SCENARIOS=$((SCENARIOS + 1))
  make_state_directory killed
  set_clock "2024-10-27 01:59:57"
  env -i STATE_DIRECTORY=$state $DAEMON 2>"/tmp/$name.err" &
  daemon_pid=$!
  $WATCH 6 $daemon_pid >"/tmp/$name.watch"
  wait $daemon_pid
  status=$?
  grep -v '^killed ' "/tmp/$name.watch" >"/tmp/$name.steps"
  check_one_step "$name" "/tmp/$name.steps" -3600 "2024-10-27 02:00:00"
  if grep -q "^killed pid=$daemon_pid\$" "/tmp/$name.watch" && [ "$status" -eq 137 ]; then
    result PASS "$name" "killed by SIGKILL as the step was seen (status $status)"
  else
    result FAIL "$name" "not killed at the step: status $status, watch: $(tr '\n' ';' <"/tmp/$name.watch")"
  fi
  pass_if "$name" "the record holds the end of 2024-10-27 02:00:00: $(cat $state/step-record | tr '\n' '|')" \
    record_holds $state "end 2024-10-27 02:00:00"

  name=killed-settled
  SCENARIOS=$((SCENARIOS + 1))
  watched_start $name "" 3 STATE_DIRECTORY=$state $DAEMON
  daemon_pid=$DAEMON_PID
  check_no_step "$name" "/tmp/$name.watch" "restarted at once after a kill -9 at the step"
  pass_if "$name" "the step completed at start, or was made before the kill: $(log_text $name)" \
    sh -c "grep -q '^<6>step completed: the end at 2024-10-27 02:00:00 was made before the daemon stopped (the clock moved back 3600 s); RTC written\$' /tmp/$name.log || ! grep -q -e '^<4>' -e '^<6>step resumed' /tmp/$name.log"
  pass_if "$name" "the record says 'made end 2024-10-27 02:00:00'" record_says $state "end 2024-10-27 02:00:00"
  check_rtc_follows_clock "$name"
  stop_daemon "$daemon_pid"

  name=killed-restart
  SCENARIOS=$((SCENARIOS + 1))
  watched_start $name "2024-10-27 01:59:57" 6 STATE_DIRECTORY=$state $DAEMON
  daemon_pid=$DAEMON_PID
  check_no_step "$name" "/tmp/$name.watch" "restarted at 01:59:57 after a kill -9 at the step"
  pass_if "$name" "the restarted daemon aims at the start of 2025-04-06 01:00:00" \
    log_has $name '; next transition the start at 2025-04-06 01:00:00'
  check_asleep "$name" "$daemon_pid" "after 02:00:00 came a second time"

  name=second-daemon
  SCENARIOS=$((SCENARIOS + 1))
  check_ends_at_once "$name" 13 "another seasonal-clock-daemon is running with the state directory $state" \
    env -i STATE_DIRECTORY=$state $DAEMON
  check_asleep "$name" "$daemon_pid" "the first daemon on $state"
  pass_if "$name" "the record still says 'made end 2024-10-27 02:00:00'" record_says $state "end 2024-10-27 02:00:00"
  stop_daemon "$daemon_pid"
}

# A record of the end of 2024 and a clock after the start of 2025: the start
# was missed. Without SCD_CATCH_UP it is reported and not made; with
# SCD_CATCH_UP=1 it is made once at start, and a restart makes it no more.
catch_up() {
  local state=/tmp/state-catch-up name daemon_pid
  make_state_directory catch-up
  write_record $state $DEFAULT_RULE_FIELDS "end 2024-10-27 02:00:00"

  name=catch-up-off
  SCENARIOS=$((SCENARIOS + 1))
  watched_start $name "2025-05-01 12:00:00" 3 STATE_DIRECTORY=$state $DAEMON
  daemon_pid=$DAEMON_PID
  check_no_step "$name" "/tmp/$name.watch" "missed start, SCD_CATCH_UP unset"
  pass_if "$name" "the log reports the missed start of 2025-04-06 01:00:00" \
    log_has $name '<4>missed transition: the start at 2025-04-06 01:00:00 passed while the daemon was not running'
  pass_if "$name" "the record still says 'made end 2024-10-27 02:00:00'" record_says $state "end 2024-10-27 02:00:00"
  check_asleep "$name" "$daemon_pid" "missed start not made"
  stop_daemon "$daemon_pid"

  # The step comes at start, within 2 s of it (its instant error is the time
  # from the setting of the clock): forward by the shift.
  name=catch-up-on
  SCENARIOS=$((SCENARIOS + 1))
  watched_start $name "2025-05-01 12:00:00" 3 STATE_DIRECTORY=$state SCD_CATCH_UP=1 $DAEMON
  daemon_pid=$DAEMON_PID
  check_one_step "$name" "/tmp/$name.watch" 3600 "2025-05-01 12:00:00" 2.0
  pass_if "$name" "the log tells the catch-up" log_has $name \
    '<6>catching up: the start at 2025-04-06 01:00:00 passed while the daemon was not running'
  pass_if "$name" "the log tells the step" log_has $name \
    '<6>step: start of daylight time at 2025-04-06 01:00:00: clock moved forward 3600 s'
  pass_if "$name" "the record says 'made start 2025-04-06 01:00:00'" record_says $state "start 2025-04-06 01:00:00"
  check_stepped "$name" "$daemon_pid"
  stop_daemon "$daemon_pid"

  name=catch-up-restart
  SCENARIOS=$((SCENARIOS + 1))
  watched_start $name "" 3 STATE_DIRECTORY=$state SCD_CATCH_UP=1 $DAEMON
  daemon_pid=$DAEMON_PID
  check_no_step "$name" "/tmp/$name.watch" "restart with SCD_CATCH_UP=1 after the catch-up"
  pass_if "$name" "nothing missed, aiming at the end of 2025-10-26 02:00:00: $(log_text $name)" \
    sh -c "! grep -q -e missed -e 'catching up' /tmp/$name.log && grep -q '; next transition the end at 2025-10-26 02:00:00' /tmp/$name.log"
  pass_if "$name" "the record still says 'made start 2025-04-06 01:00:00'" record_says $state "start 2025-04-06 01:00:00"
  check_asleep "$name" "$daemon_pid" "after the restart"
  stop_daemon "$daemon_pid"
}

# check_set_aside SCENARIO DIRECTORY WHY: the record was renamed
# step-record.set-aside, and the log says why.
check_set_aside() {
  if [ ! -e "$2/step-record" ] && [ -s "$2/step-record.set-aside" ] &&
     log_has "$1" "<4>step record set aside: the record in $2 was $3"; then
    result PASS "$1" "set aside as step-record.set-aside: $(log_text "$1")"
  else
    result FAIL "$1" "not set aside: $(ls "$2" | tr '\n' ' '); log: $(log_text "$1")"
  fi
}

# untrusted_record SCENARIO WHY: the daemon on /tmp/state-SCENARIO, whose
# record cannot be trusted, with SCD_CATCH_UP=1 and a clock after the start of
# 2025: no step; the record set aside.
untrusted_record() {
  local name=$1
  SCENARIOS=$((SCENARIOS + 1))
  watched_start $name "2025-05-01 12:00:00" 3 STATE_DIRECTORY=/tmp/state-$name SCD_CATCH_UP=1 $DAEMON
  check_no_step $name "/tmp/$name.watch" "a record $2, SCD_CATCH_UP=1"
  check_set_aside $name /tmp/state-$name "$2"
  check_asleep $name $DAEMON_PID "after setting the record aside"
  stop_daemon $DAEMON_PID
}

# A record of another rule (the European one), with SCD_CATCH_UP=1 and a
# clock after the start of 2025: its last step is kept and reported, the
# record is not set aside, and the start it would make, if this rule's, is
# not made (what passed since depends on the rule).
foreign_record() {
  local name=foreign-record
  SCENARIOS=$((SCENARIOS + 1))
  make_state_directory $name
  write_record /tmp/state-$name 3,-1,0,7200,10,-1,0,10800,3600 "end 2024-10-27 03:00:00"
  watched_start $name "2025-05-01 12:00:00" 3 STATE_DIRECTORY=/tmp/state-$name SCD_CATCH_UP=1 $DAEMON
  check_no_step $name "/tmp/$name.watch" "a record of another rule, SCD_CATCH_UP=1"
  pass_if $name "the record's last step is kept and reported: $(log_text $name)" log_has $name \
    "<6>step record of another rule in /tmp/state-$name: its last step, the end at 2024-10-27 03:00:00, is kept"
  pass_if $name "the record is not set aside" sh -c "[ ! -e /tmp/state-$name/step-record.set-aside ]"
  check_asleep $name $DAEMON_PID "after reading a record of another rule"
  stop_daemon $DAEMON_PID
}

# A clock set back by months (a dead battery, a restored image) under a
# record of a later step, the end of 2024-10-27: reported, and the record
# bars nothing, so the start of the reading's April is made. Within one
# shift of the recorded end (the repeated hour after it) the record bars as
# ever: no second step, and nothing to report.
set_back_under_record() {
  local state=/tmp/state-set-back name=set-back-by-months
  local made="end 2024-10-27 02:00:00 shift -3600"
  SCENARIOS=$((SCENARIOS + 1))
  make_state_directory set-back
  write_record $state $DEFAULT_RULE_FIELDS "$made" 2
  watched_start $name "2024-04-07 00:59:57" 6 STATE_DIRECTORY=$state $DAEMON
  check_one_step $name /tmp/$name.watch 3600 "2024-04-07 01:00:00"
  pass_if $name "the log says the clock was set back since the recorded end: $(log_text $name)" log_has $name \
    '^<4>the clock reads before the last step made, the end at 2024-10-27 02:00:00, by more than its shift (it reads 2024-04-07 00:59:5[0-9]): set back since'
  pass_if $name "the record says 'made start 2024-04-07 01:00:00'" record_says $state "start 2024-04-07 01:00:00"
  check_stepped $name $DAEMON_PID
  stop_daemon $DAEMON_PID

  name=set-back-repeated-hour
  SCENARIOS=$((SCENARIOS + 1))
  write_record $state $DEFAULT_RULE_FIELDS "$made" 2
  watched_start $name "2024-10-27 01:59:57" 6 STATE_DIRECTORY=$state $DAEMON
  check_no_step $name /tmp/$name.watch "at 01:59:57 under the record of the end at 02:00:00"
  pass_if $name "the daemon aims at the start of 2025-04-06 01:00:00, with no report: $(log_text $name)" \
    sh -c "grep -q '; next transition the start at 2025-04-06 01:00:00' /tmp/$name.log && ! grep -q 'set back since' /tmp/$name.log"
  check_asleep $name $DAEMON_PID "after 02:00:00 came a second time"
  stop_daemon $DAEMON_PID
}

# A record cut short in its last line would make the missed start, if it
# were trusted.
untrusted_records() {
  foreign_record
  make_state_directory truncated-record
  printf 'seasonal-clock-daemon step record 1\nrule %s\nmade end 2024-10-27 02:0' $DEFAULT_RULE_FIELDS \
    >/tmp/state-truncated-record/step-record
  untrusted_record truncated-record "not a whole step record"
}
