# Other hands on the clock while the daemon sleeps toward a transition
# (source it after lib.sh): a correction of seconds or minutes moves the step
# to the moment the clock reads the rule's instant, and a jump of years after
# a dead battery makes no step at all. A suspend over the instant is no
# setting of the clock: the step comes on resume.

# moved_while_asleep NAME SET_TEXT WATCH_SECONDS COMMAND...: the daemon
# (default rule) started at SET_TEXT; once it sleeps, COMMAND sets the clock.
# The watch covers both; /tmp/NAME.steps gets the daemon's steps (of the
# shift), and the scenario's own setting must show among the rest.
# Sets MOVED_PID.
moved_while_asleep() {
  local name=$1 set_text=$2 seconds=$3 watch_pid ours
  shift 3
  set_clock "$set_text"
  $WATCH "$seconds" >"/tmp/$name.watch" &
  watch_pid=$!
  start_logged "$name" $DAEMON
  MOVED_PID=$DAEMON_PID
  until_asleep "$name" "$MOVED_PID" && "$@"
  wait "$watch_pid"
  steps_of shift "/tmp/$name.watch" 3600 >"/tmp/$name.steps"
  ours=$(steps_of other "/tmp/$name.watch" 3600)
  echo "SCD-FIGURE $name setting: $ours"
  if [ "$(echo "$ours" | grep -c '^step ')" -eq 1 ]; then
    result PASS "$name" "the clock was set once while the daemon slept: $ours"
  else
    result FAIL "$name" "expected one setting of the clock besides the daemon's steps, saw: $(echo "$ours" | tr '\n' ';')"
  fi
}

# check_fresh_pass NAME TRANSITION_TEXT STEPS: the daemon saw the setting,
# computed afresh, and its log tells STEPS steps.
check_fresh_pass() {
  local steps
  steps=$(log_steps "$1")
  if log_has "$1" "clock set by someone else while asleep toward the $2: computing afresh" && [ "$steps" -eq "$3" ]; then
    result PASS "$1" "the log tells the fresh start of the pass and $3 steps"
  else
    result FAIL "$1" "expected a fresh start of the pass and $3 steps in the log, saw $steps steps: $(log_text "$1")"
  fi
}

# Set back 20 s three seconds before 01:00: the step comes when the clock
# reads 01:00 again, 23 s later, not after the three seconds it first slept.
clock_set_back() {
  local name=clock-set-back
  SCENARIOS=$((SCENARIOS + 1))
  moved_while_asleep $name "2024-04-07 00:59:56" 28 move_clock -20
  check_one_step $name /tmp/$name.steps 3600 "2024-04-07 01:00:00"
  check_fresh_pass $name "start of daylight time at 2024-04-07 01:00:00" 1
  check_stepped $name $MOVED_PID
  stop_daemon $MOVED_PID
}

# Set forward 5 min five minutes before 01:00: the step comes at 01:00,
# seconds later, not five minutes later.
clock_set_forward() {
  local name=clock-set-forward
  SCENARIOS=$((SCENARIOS + 1))
  moved_while_asleep $name "2024-04-07 00:54:56" 9 move_clock 300
  check_one_step $name /tmp/$name.steps 3600 "2024-04-07 01:00:00"
  check_fresh_pass $name "start of daylight time at 2024-04-07 01:00:00" 1
  check_stepped $name $MOVED_PID
  stop_daemon $MOVED_PID
}

# A machine whose battery died boots at 2000-04-02 00:59:50, ten seconds
# before a start of daylight time, and is corrected to 2027-07-15 12:00: no
# step at all, also past the moment the first sleep would have ended. Then
# the daemon serves the corrected clock: the clock set to just before the
# end of 2027 gets its step back.
dead_battery() {
  local name=dead-battery
  SCENARIOS=$((SCENARIOS + 1))
  moved_while_asleep $name "2000-04-02 00:59:50" 14 set_clock "2027-07-15 12:00:00"
  check_no_step $name /tmp/$name.steps "corrected from 2000-04-02 00:59:50 to 2027-07-15 12:00:00"
  check_fresh_pass $name "start of daylight time at 2000-04-02 01:00:00" 0
  check_asleep $name $MOVED_PID "after the correction"

  name=dead-battery-later
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2027-10-31 01:59:57"
  $WATCH 6 >"/tmp/$name.watch"
  check_one_step $name /tmp/$name.watch -3600 "2027-10-31 02:00:00"
  check_stepped $name $MOVED_PID dead-battery
  stop_daemon $MOVED_PID
}

# The clock set past the instant while the daemon sleeps toward it. The
# kernel ends the timer for the setting before it cancels the timer for it,
# so a daemon woken in between must still see the setting (no step, the
# pass starts afresh), and its next arming of the timer, which the kernel
# then fails once, must not end it. The daemon runs on the second processor
# and the setter on the first, so that the wakeup can come in that gap;
# several tries, as the gap is narrow (about one setting in eight here).
clock_set_past() {
  local name=clock-set-past try=1 tries=12 try_name stepped=0 fresh=0 ended=0 clock
  SCENARIOS=$((SCENARIOS + 1))
  while [ $try -le $tries ]; do
    try_name=$name-$try
    set_clock "2024-04-07 00:59:50"
    start_logged $try_name /bin/taskset 2 $DAEMON
    if until_asleep $try_name $DAEMON_PID; then
      taskset 1 date -s "2024-04-07 01:00:30" >/dev/null
      # The step, were it made, follows at once: 01:00:30 becomes 02:00:30.
      sleep 0.5
      clock=$(date +%T)
      if [ "$(log_steps $try_name)" -ne 0 ] || [ "${clock%%:*}" != 01 ]; then
        stepped=$((stepped + 1))
        echo "SCD-FIGURE $name try=$try clock=$clock log: $(log_text $try_name)"
      fi
      log_has $try_name 'computing afresh' && fresh=$((fresh + 1))
      if ! alive $DAEMON_PID; then
        ended=$((ended + 1))
        echo "SCD-FIGURE $name try=$try ended, log: $(log_text $try_name)"
      fi
    fi
    stop_daemon $DAEMON_PID
    try=$((try + 1))
  done
  echo "SCD-FIGURE $name tries=$tries steps=$stepped fresh_passes=$fresh ended=$ended"
  if [ $stepped -eq 0 ] && [ $fresh -eq $tries ] && [ $ended -eq 0 ]; then
    result PASS $name "$tries times set from 00:59:50 to 01:00:30 while asleep toward 01:00: no step, each pass afresh, the daemon still running"
  else
    result FAIL $name "$tries times set from 00:59:50 to 01:00:30 while asleep toward 01:00: $stepped steps, $fresh fresh passes, $ended daemons ended"
  fi
}

# The machine suspended (ACPI S3) at 00:59:55 and woken by the RTC's alarm
# ten seconds later, past 01:00: the kernel cancels the daemon's timer on
# resume, though no one set the clock. The step comes at once on resume,
# since the clock reads past the instant, as after any late wakeup.
suspended_over_the_instant() {
  local name=suspended after stepped_at
  SCENARIOS=$((SCENARIOS + 1))
  if ! grep -qw mem /sys/power/state; then
    result FAIL $name "the machine cannot suspend: /sys/power/state holds '$(cat /sys/power/state)'"
    return 1
  fi
  set_clock "2024-04-07 00:59:55"
  start_logged $name $DAEMON
  until_asleep $name $DAEMON_PID || return 1
  echo 0 >/sys/class/rtc/rtc0/wakealarm
  echo +10 >/sys/class/rtc/rtc0/wakealarm
  echo mem >/sys/power/state
  after=$(date +%T)
  wait_until 5 log_has $name '^<6>step: '
  stepped_at=$(sed -n 's/^<6>step: .*, from \([0-9-]* [0-9:.]*\) to .*/\1/p' /tmp/$name.log)
  echo "SCD-FIGURE $name stepped_from=$stepped_at clock_after_resume=$after"
  if [ "$(log_steps $name)" -eq 1 ] && log_has $name '^<6>step: start of daylight time at 2024-04-07 01:00:00'; then
    result PASS $name "suspended at 00:59:55 for 10 s: one step on resume, from $stepped_at"
  else
    result FAIL $name "suspended at 00:59:55 for 10 s: expected one step on resume; log: $(log_text $name)"
  fi
  check_stepped $name $DAEMON_PID
  stop_daemon $DAEMON_PID
}
