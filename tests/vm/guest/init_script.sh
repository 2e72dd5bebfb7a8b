# The package's init script, as a machine without systemd runs it (source it
# after lib.sh): the machine has Debian's /lib/lsb/init-functions and dpkg's
# start-stop-daemon (machine.sh), the programs where the package puts them,
# and the rule file. `start` makes the daemon step at the transition;
# `status` tells, beside whether it runs, what seasonal-clock-plan
# --installed reads of it: the last step and the next. `try-restart`
# restarts a running daemon onto a program replaced as an upgrade replaces
# it, and starts none that is stopped. Stopped across the next transition,
# `status` shows it missed.

INIT_SCRIPT=/etc/init.d/seasonal-clock-daemon
INIT_STATE=/var/lib/seasonal-clock-daemon
INIT_PIDFILE=/run/seasonal-clock-daemon.pid

# init_status_has NAME PATTERN...: `status`, its lines joined by blanks,
# holds each fixed-string pattern; sets INIT_STATUS (its exit status) and
# INIT_OUT (its output, one line).
init_status_has() {
  local name=$1 pattern missing=
  shift
  INIT_OUT=$($INIT_SCRIPT status 2>&1)
  INIT_STATUS=$?
  echo "$INIT_OUT" | sed "s/^/SCD-INFO $name: /"
  INIT_OUT=$(echo "$INIT_OUT" | tr -s ' \n' '  ')
  for pattern in "$@"; do
    case $INIT_OUT in *"$pattern"*) ;; *) missing="$missing [$pattern]" ;; esac
  done
  [ -z "$missing" ] || { echo "SCD-INFO $name: lacks$missing"; return 1; }
}

# check_init_status SCENARIO WHAT PATTERN...: one result for init_status_has.
check_init_status() {
  local name=$1 what=$2
  shift 2
  if init_status_has "$name" "$@"; then
    result PASS "$name" "$what: status $INIT_STATUS: $INIT_OUT"
  else
    result FAIL "$name" "$what: status $INIT_STATUS lacks what is looked for: $INIT_OUT"
  fi
}

init_pid() { cat "$INIT_PIDFILE" 2>/dev/null; }
runs_new_program() { [ -e "/proc/$1/exe" ] && ! readlink "/proc/$1/exe" | grep -q deleted; }

init_script_status() {
  local name=init-script-step pid new_pid status
  mkdir -p /usr/sbin /usr/bin /var/lib /var/log /run
  cp /bin/seasonal-clock-daemon /usr/sbin/seasonal-clock-daemon
  cp /bin/seasonal-clock-plan /usr/bin/seasonal-clock-plan
  # Blanks and quotes as the unit's EnvironmentFile= takes them: the script
  # and the plan tool read the line alike.
  printf '# the rule\nTZ = "CET-1CES,3,-1,0,7200,10,-1,0,10800,3600"  \n' >/etc/default/seasonal-clock-daemon
  rm -rf "$INIT_STATE"

  SCENARIOS=$((SCENARIOS + 1))
  set_clock "2024-03-31 01:59:50"
  $INIT_SCRIPT start >/tmp/$name.out 2>&1
  status=$?
  pid=$(init_pid)
  pass_if $name "start: status $status, pid $pid: $(tr '\n' ' ' </tmp/$name.out)" sh -c "[ $status -eq 0 ] && [ -n '$pid' ]"
  wait_until 20 record_says $INIT_STATE "start 2024-03-31 02:00:00"
  pass_if $name "the daemon stepped at 2024-03-31 02:00:00: $(tr '\n' '|' <$INIT_STATE/step-record 2>&1)" \
    record_says $INIT_STATE "start 2024-03-31 02:00:00"
  check_init_status $name "status after the step" \
    "seasonal-clock-daemon is running" "Daemon: running, pid $pid (it holds $INIT_STATE)" \
    "Rule: CET-1CES,3,-1,0,7200,10,-1,0,10800,3600 (native form, from TZ of the rule file /etc/default/seasonal-clock-daemon)" \
    "Last: the start at 2024-03-31 02:00:00 (+3600 s), made" "Catch-up: off" \
    "Sun 2024-10-27 03:00:00 -> 02:00:00 end -1 h in 209 d "
  pass_if $name "status exits 0 while the daemon runs (status $INIT_STATUS)" [ "$INIT_STATUS" -eq 0 ]

  # An upgrade: dpkg renames the new program over the old, then postinst
  # asks for try-restart.
  name=init-script-upgrade
  SCENARIOS=$((SCENARIOS + 1))
  cp /bin/seasonal-clock-daemon /usr/sbin/.seasonal-clock-daemon.dpkg-new
  mv /usr/sbin/.seasonal-clock-daemon.dpkg-new /usr/sbin/seasonal-clock-daemon
  $INIT_SCRIPT try-restart >/tmp/$name.out 2>&1
  status=$?
  new_pid=$(init_pid)
  pass_if $name "try-restart: status $status, pid $pid then $new_pid, $(readlink "/proc/$new_pid/exe" 2>&1): $(tr '\n' ' ' </tmp/$name.out)" \
    sh -c "[ $status -eq 0 ] && [ -n '$new_pid' ] && [ '$new_pid' != '$pid' ] && ! kill -0 $pid 2>/dev/null"
  pass_if $name "the restarted daemon runs the new program" runs_new_program "$new_pid"
  check_init_status $name "status after the restart" \
    "Daemon: running, pid $new_pid" "Last: the start at 2024-03-31 02:00:00 (+3600 s), made"

  name=init-script-stopped
  SCENARIOS=$((SCENARIOS + 1))
  $INIT_SCRIPT stop >/dev/null 2>&1
  $INIT_SCRIPT try-restart >/tmp/$name.out 2>&1
  status=$?
  pass_if $name "try-restart starts no stopped daemon: status $status, pid file '$(init_pid)'" \
    sh -c "[ $status -eq 0 ] && [ ! -e $INIT_PIDFILE ]"
  # Off across the end of daylight time: the record still shows the start.
  set_clock "2024-11-05 12:00:00"
  check_init_status $name "status of a daemon stopped across a transition" \
    "seasonal-clock-daemon is not running" "Daemon: not running" \
    "Last: the start at 2024-03-31 02:00:00 (+3600 s), made" \
    "At start: missed transition: the end at 2024-10-27 03:00:00 passed while the daemon was not running" \
    "Sun 2025-03-30 02:00:00 -> 03:00:00 start +1 h in 144 d 14:00:00"
  pass_if $name "status exits 3 while no daemon runs (status $INIT_STATUS)" [ "$INIT_STATUS" -eq 3 ]
  rm -f /etc/default/seasonal-clock-daemon
}
