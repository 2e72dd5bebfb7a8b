# The paths of the confined daemon under its system-call filter that need a
# clock it may move (source it after lib.sh): an RTC it cannot write, a
# record it cannot write, a syslog that goes away, SIGHUP and SIGSTOP/SIGCONT
# during the sleep, and SIGTERM. (Steps, RTC and record writes and clocks set by others are in the
# other scenarios; no_trapped_call looks over all of them.)

RTC_NODE=/dev/rtc0

# changed_while_asleep NAME CHANGE ARG...: the daemon (`env -i ARG...`,
# logged) started at 00:59:52, before the default rule's start at 01:00;
# once it sleeps, the command CHANGE runs (DAEMON_PID is set). The clock is
# watched until three seconds after 01:00 into /tmp/NAME.watch.
changed_while_asleep() {
  local name=$1 change=$2 watch_pid
  shift 2
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2024-04-07 00:59:52"
  $WATCH 11 >"/tmp/$name.watch" &
  watch_pid=$!
  start_logged "$name" "$@"
  until_asleep "$name" "$DAEMON_PID" && $change
  wait "$watch_pid"
}

# check_step_line NAME TEXT REGEX: the step line of /tmp/NAME.log matches REGEX.
check_step_line() {
  pass_if "$1" "$2: $(grep '^<[46]>step: ' "/tmp/$1.log")" sh -c "grep '^<[46]>step: ' /tmp/$1.log | grep -Eq '$3'"
}

remove_rtc_node() { rm -f $RTC_NODE; }
lock_rtc_node() { chmod 000 $RTC_NODE; }

# The RTC goes away while the daemon sleeps, then stays but cannot be opened
# (the daemon keeps no right to override file modes): the step is made, its
# line says the RTC was not written, and the daemon lives on.
rtc_not_written() {
  local name=rtc-missing numbers mode group
  numbers=$(cat /sys/class/rtc/rtc0/dev)
  mode=$(stat -c %a $RTC_NODE)
  group=$(stat -c %g $RTC_NODE)
  changed_while_asleep $name remove_rtc_node $DAEMON
  check_one_step $name /tmp/$name.watch 3600 "2024-04-07 01:00:00"
  check_after_step $name $DAEMON_PID
  check_step_line $name "no RTC to write" 'no RTC|RTC not written'
  stop_daemon $DAEMON_PID
  mknod $RTC_NODE c "${numbers%:*}" "${numbers#*:}"
  chgrp "$group" $RTC_NODE  # the daemon's group, which may write it
  chmod "$mode" $RTC_NODE

  name=rtc-unopenable
  changed_while_asleep $name lock_rtc_node $DAEMON
  check_one_step $name /tmp/$name.watch 3600 "2024-04-07 01:00:00"
  check_after_step $name $DAEMON_PID
  check_step_line $name "the RTC not written" 'RTC not written: Permission denied'
  stop_daemon $DAEMON_PID
  chmod "$mode" $RTC_NODE
}

READ_ONLY_STATE=/tmp/state-read-only
make_state_read_only() { mount -o remount,ro $READ_ONLY_STATE; }

# The state directory turns read-only while the daemon sleeps: the record of
# the step cannot be written, which the log says; the step is made and the
# daemon lives on.
record_not_written() {
  local name=record-read-only
  mkdir -p $READ_ONLY_STATE
  mount -t tmpfs -o size=64k,mode=0700 tmpfs $READ_ONLY_STATE && chown seasonal-clock-daemon: $READ_ONLY_STATE
  changed_while_asleep $name make_state_read_only STATE_DIRECTORY=$READ_ONLY_STATE $DAEMON
  pass_if $name "the state directory was read-only at the step" grep -q " $READ_ONLY_STATE tmpfs ro[, ]" /proc/mounts
  check_one_step $name /tmp/$name.watch 3600 "2024-04-07 01:00:00"
  check_after_step $name $DAEMON_PID
  pass_if $name "the log says the record was not written: $(grep '^<[0-4]>' /tmp/$name.log | tr '\n' ';')" \
    log_has $name '^<[0-4]>.*step record'
  stop_daemon $DAEMON_PID
  umount $READ_ONLY_STATE
}

hang_up() { kill -HUP "$DAEMON_PID"; }

# SIGHUP while the daemon sleeps: logged and ignored; the step comes at its
# instant all the same.
hangup_while_asleep() {
  local name=sighup
  changed_while_asleep $name hang_up $DAEMON
  pass_if $name "the log tells the SIGHUP: $(log_text $name)" grep -qi 'SIGHUP' /tmp/$name.log
  check_one_step $name /tmp/$name.watch 3600 "2024-04-07 01:00:00"
  check_stepped $name $DAEMON_PID
  stop_daemon $DAEMON_PID
}

# stop_and_continue: SIGSTOP, the daemon seen stopped, a second, SIGCONT.
stop_and_continue() {
  kill -STOP "$DAEMON_PID"
  wait_until 5 stopped "$DAEMON_PID"
  echo "SCD-FIGURE sigstop state_when_stopped=$(proc_field "$DAEMON_PID" State)"
  sleep 1
  kill -CONT "$DAEMON_PID"
}

# SIGSTOP and SIGCONT while the daemon sleeps: the step comes at its instant.
stopped_while_asleep() {
  local name=sigstop
  changed_while_asleep $name stop_and_continue $DAEMON
  check_one_step $name /tmp/$name.watch 3600 "2024-04-07 01:00:00"
  check_stepped $name $DAEMON_PID
  stop_daemon $DAEMON_PID
}

# SIGTERM ends the sleeping daemon at once, by the signal (status 143), not
# by a trapped call in its way out.
terminated_while_asleep() {
  local name=sigterm status=running
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2024-01-15 09:30:00"
  start_logged $name $DAEMON
  until_asleep $name $DAEMON_PID || return 1
  kill -TERM $DAEMON_PID
  if wait_until 3 ended $DAEMON_PID; then
    wait $DAEMON_PID
    status=$?
  fi
  echo "SCD-FIGURE $name status=$status"
  if [ "$status" = 143 ] && ! log_has $name "$TRAP_TEXT"; then
    result PASS $name "SIGTERM ended the sleeping daemon within 3 s, status $status"
  else
    result FAIL $name "SIGTERM: status $status (expected 143 within 3 s), log: $(log_text $name)"
    stop_daemon $DAEMON_PID
  fi
}

SYSLOG_FILE=/tmp/syslog.messages
end_syslogd() { kill "$SYSLOGD_PID" && wait "$SYSLOGD_PID" 2>/dev/null; }
# The socket file that syslogd leaves has no reader; the scenarios after
# this one find no /dev/log, as before it.
forget_syslog() { rm -f /dev/log; }

# Without the journal the log lines go to syslog, where something listens on
# /dev/log: busybox's syslogd here, with facility daemon. It ends while the
# daemon sleeps, so the step's line meets no reader there: the step is made
# all the same, and the daemon lives on.
syslog_gone() {
  local name=syslog-gone watch_pid status=running
  SCENARIOS=$((SCENARIOS + 1))
  rm -f $SYSLOG_FILE
  syslogd -n -O $SYSLOG_FILE &
  SYSLOGD_PID=$!
  wait_until 5 test -S /dev/log
  set_clock "2024-04-07 00:59:52"
  $WATCH 11 >"/tmp/$name.watch" &
  watch_pid=$!
  env -i $DAEMON 2>"/tmp/$name.err" &
  DAEMON_PID=$!
  wait_until 5 grep -q 'seasonal-clock-daemon.*started: ' $SYSLOG_FILE
  pass_if $name "syslog has the start line, facility daemon: $(grep 'seasonal-clock-daemon.*started: ' $SYSLOG_FILE | cut -c1-120)" \
    grep -q 'daemon\.[a-z]* .*seasonal-clock-daemon.*started: ' $SYSLOG_FILE
  end_syslogd
  wait "$watch_pid"
  check_one_step $name "/tmp/$name.watch" 3600 "2024-04-07 01:00:00"
  if alive $DAEMON_PID && sleeping $DAEMON_PID && ! grep -q -- "$TRAP_TEXT" "/tmp/$name.err"; then
    result PASS $name "alive and asleep 3 s after the step, syslogd gone: $(tr '\n' ';' <"/tmp/$name.err")"
  else
    ended $DAEMON_PID && { wait $DAEMON_PID; status=$?; }
    result FAIL $name "3 s after the step, syslogd gone: status $status, stderr: $(tr '\n' ';' <"/tmp/$name.err")"
  fi
  check_rtc_follows_clock $name
  stop_daemon $DAEMON_PID
  forget_syslog
}

confined_paths() {
  syslog_gone
  rtc_not_written
  record_not_written
  hangup_while_asleep
  stopped_while_asleep
  terminated_while_asleep
}

# No daemon of any scenario so far wrote a trapped system call to its log
# or standard error (the probe of forbidden_call does so on purpose).
no_trapped_call() {
  local name=no-trapped-call files
  SCENARIOS=$((SCENARIOS + 1))
  files=$(grep -l -- "$TRAP_TEXT" /tmp/*.log /tmp/*.err 2>/dev/null | grep -vx -e /tmp/forbidden-call.err -e /tmp/probe.err)
  if [ -z "$files" ]; then
    result PASS $name "no log or standard error of $(echo /tmp/*.log /tmp/*.err | wc -w) holds '$TRAP_TEXT'"
  else
    result FAIL $name "trapped calls: $(for f in $files; do echo "$f: $(grep -- "$TRAP_TEXT" "$f")"; done | tr '\n' ';')"
  fi
}
