# The step past January 2038 (source it after lib.sh). On armhf busybox has
# a 32-bit time_t: past 2038-01-19 03:14:07 its date can neither read nor
# set the clock, and its stat of a file changed since then fails
# (EOVERFLOW). So here scd-guest-clock sets the clock, scd-clock-watch and
# scd-rtc-offset read it (64-bit time_t, as the daemon), and the files the
# scenario stats are made before the clock is set.

# 2038-03-28 01:59:57 and 02:00:00 on the local calendar, as the clock
# counts them (seconds since 1970-01-01 00:00:00 local): Test/Berlin's
# daylight time starts at 02:00 that day.
BEFORE_START_2038=2153354397
START_2038=2153354400

# The zone-name rule steps at 02:00:00, never before it, by the hour; the
# RTC follows, the record says so, and the daemon lives on confined.
step_past_2038() {
  local name=step-2038 log=/tmp/step-2038.log state=/tmp/state-2038 stream watch_pid
  SCENARIOS=$((SCENARIOS + 1))
  make_state_directory 2038
  : >"$log"
  stream=$(stat -c %d:%i "$log")
  $GUEST_CLOCK $BEFORE_START_2038
  $WATCH 6 >"/tmp/$name.watch" &
  watch_pid=$!
  env -i JOURNAL_STREAM="$stream" STATE_DIRECTORY=$state $DAEMON Test/Berlin 2>>"$log" &
  DAEMON_PID=$!
  wait "$watch_pid"
  check_one_step $name "/tmp/$name.watch" 3600 "@$START_2038"
  check_after_step $name "$DAEMON_PID"
  pass_if $name "the step line says the RTC was written" log_has $name '^<6>step: .*; RTC written$'
  check_rtc_follows_clock $name
  pass_if $name "the step record says 'made start 2038-03-28 02:00:00'" record_says $state "start 2038-03-28 02:00:00"
  stop_daemon "$DAEMON_PID"
}
