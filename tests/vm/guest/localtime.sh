# The file /etc/localtime tells how a machine keeps its clock (source it after
# lib.sh). A zone with an offset from UTC means that the kernel clock keeps
# UTC and programs convert it: the daemon must not move that clock, and ends
# at start with status 2, the clock untouched (unless told otherwise by
# KEEPS_LOCAL_TIME_VARIABLE). UTC, or no /etc/localtime, is a clock that
# keeps local time: the daemon starts.

restore_localtime() { rm -f /etc/localtime && ln -s ../usr/share/zoneinfo/Etc/UTC /etc/localtime; }

# localtime_copy ZONE: /etc/localtime a copy of the zone's file (the link
# goes first, or the copy would overwrite the file it names).
localtime_copy() { rm -f /etc/localtime && cp "/usr/share/zoneinfo/$1" /etc/localtime; }

# starts_with_localtime NAME WHAT ARG...: the daemon (`env -i ARG...`,
# logged) starts and falls asleep, half an hour before the default rule's
# start of daylight time; then it is stopped.
starts_with_localtime() {
  local name=$1 what=$2
  shift 2
  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2024-04-07 00:30:00"
  start_logged "$name" "$@"
  until_asleep "$name" "$DAEMON_PID" && result PASS "$name" "$what: started and asleep: $(log_text "$name")"
  stop_daemon "$DAEMON_PID"
}

localtime_guard() {
  local name=localtime-berlin watch_pid
  SCENARIOS=$((SCENARIOS + 1))
  localtime_copy Test/Berlin
  set_clock "2024-04-07 00:59:57"
  $WATCH 5 >"/tmp/$name.watch" &
  watch_pid=$!
  check_ends_at_once $name 2 /etc/localtime env -i $DAEMON
  wait $watch_pid
  check_no_step $name "/tmp/$name.watch" "/etc/localtime a copy of Test/Berlin, three seconds before 01:00"
  starts_with_localtime localtime-berlin-told "/etc/localtime a copy of Test/Berlin, $KEEPS_LOCAL_TIME_VARIABLE=1" \
    $KEEPS_LOCAL_TIME_VARIABLE=1 $DAEMON
  rm -f /etc/localtime
  starts_with_localtime localtime-absent "no /etc/localtime" $DAEMON
  localtime_copy Etc/UTC
  starts_with_localtime localtime-utc-copy "/etc/localtime a copy of Etc/UTC" $DAEMON
  restore_localtime
  starts_with_localtime localtime-utc "/etc/localtime a link to Etc/UTC" $DAEMON
}
