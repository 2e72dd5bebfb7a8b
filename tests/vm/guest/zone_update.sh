# A tz database upgrade while the daemon sleeps (source it after lib.sh):
# the zone file of its rule replaced as a package upgrade replaces it, a new
# file renamed over the old one, by a zone without daylight time (waited
# on), or removed. Each scenario has its own zone directory,
# named by TZDIR, whose Test/Zone starts as a copy of Test/Berlin (start of
# daylight time at 02:00, London's at 01:00).

ZONE_NAME=Test/Zone

# zone_directory NAME ZONE: /tmp/zi-NAME, whose Test/Zone is a copy of ZONE.
zone_directory() {
  rm -rf "/tmp/zi-$1" && mkdir -p "/tmp/zi-$1/Test" && cp "/usr/share/zoneinfo/$2" "/tmp/zi-$1/$ZONE_NAME"
}

# replace_zone DIRECTORY ZONE: ZONE written beside Test/Zone under another
# name, then renamed over it (as dpkg does).
replace_zone() {
  cp "/usr/share/zoneinfo/$2" "$1/Test/.Zone.new" && mv "$1/Test/.Zone.new" "$1/$ZONE_NAME"
}

# woke_and_asleep_again PID SWITCHES: the daemon went to sleep once more
# since it had SWITCHES voluntary context switches.
woke_and_asleep_again() {
  [ "$(proc_field "$1" voluntary_ctxt_switches)" != "$2" ] && sleeping "$1"
}

# zone_started NAME SET_TEXT WATCH_SECONDS: the daemon started on its own
# zone directory (zone_directory NAME Test/Berlin) at SET_TEXT, watched for
# WATCH_SECONDS into /tmp/NAME.watch in the background (WATCH_PID), with the
# rule Test/Zone as its parameter. 0 once it sleeps (until_asleep).
zone_started() {
  local name=$1
  SCENARIOS=$((SCENARIOS + 1))
  zone_directory "$name" Test/Berlin
  set_clock "$2"
  $WATCH "$3" >"/tmp/$name.watch" &
  WATCH_PID=$!
  start_logged "$name" TZDIR="/tmp/zi-$name" $DAEMON $ZONE_NAME
  until_asleep "$name" "$DAEMON_PID"
}

# Replaced while asleep toward Berlin's start at 02:00: first by the same
# zone again (the daemon wakes, logs nothing and sleeps on), then by
# Test/London. The step comes at London's 01:00, and the log names the
# new next transition and the old one.
zone_replaced() {
  local name=zone-replaced directory=/tmp/zi-zone-replaced switches change
  change="^<6>zone \"$ZONE_NAME\" changed: .*; next transition the start at 2027-03-28 01:00:00, was the start at 2027-03-28 02:00:00\$"
  if zone_started $name "2027-03-28 00:59:50" 13; then
    measure_asleep $name "$DAEMON_PID" "/tmp/$name.log" 1
    switches=$(proc_field "$DAEMON_PID" voluntary_ctxt_switches)
    replace_zone $directory Test/Berlin
    if wait_until 5 woke_and_asleep_again "$DAEMON_PID" "$switches" && ! log_has $name 'changed'; then
      result PASS $name "the same zone renamed over its file: woken, nothing logged, asleep again"
    else
      result FAIL $name "the same zone renamed over its file: state '$(proc_field "$DAEMON_PID" State)', log: $(log_text $name)"
    fi
    echo "SCD-FIGURE $name replaced_by_london_at=$(clock_text)"
    replace_zone $directory Test/London
  fi
  wait "$WATCH_PID"
  check_one_step $name /tmp/$name.watch 3600 "2027-03-28 01:00:00"
  pass_if $name "one change line, London's next transition and Berlin's: $(grep 'changed' /tmp/$name.log)" \
    test "$(grep -c -e "$change" /tmp/$name.log)" -eq 1
  check_stepped $name "$DAEMON_PID"
  stop_daemon "$DAEMON_PID"
}

# Replaced while asleep toward Berlin's start at 02:00 by Test/Tokyo, which
# keeps no daylight time: the daemon says so once and sleeps on without a
# wakeup; replaced by Test/Berlin again before 02:00, it steps at 02:00.
zone_waits() {
  local name=zone-waits directory=/tmp/zi-zone-waits switches waiting
  waiting="^<6>zone \"$ZONE_NAME\" changed: it keeps no daylight-saving time (its rule is \"JST-9\"): nothing to do until its file changes; was the start at 2027-03-28 02:00:00\$"
  if zone_started $name "2027-03-28 01:59:42" 22; then
    switches=$(proc_field "$DAEMON_PID" voluntary_ctxt_switches)
    replace_zone $directory Test/Tokyo
    if wait_until 5 woke_and_asleep_again "$DAEMON_PID" "$switches" && log_has $name 'nothing to do'; then
      result PASS $name "a zone without daylight time renamed over its file: said so, asleep again"
    else
      result FAIL $name "a zone without daylight time renamed over its file: state '$(proc_field "$DAEMON_PID" State)', log: $(log_text $name)"
    fi
    switches=$(proc_field "$DAEMON_PID" voluntary_ctxt_switches)
    sleep 2
    pass_if $name "no wakeup while it waits for the zone's file" \
      test "$(proc_field "$DAEMON_PID" voluntary_ctxt_switches)" = "$switches"
    echo "SCD-FIGURE $name berlin_again_at=$(clock_text)"
    replace_zone $directory Test/Berlin
  fi
  wait "$WATCH_PID"
  check_one_step $name /tmp/$name.watch 3600 "2027-03-28 02:00:00"
  pass_if $name "said once that it waits: $(grep 'nothing to do' /tmp/$name.log)" \
    test "$(grep -c -e "$waiting" /tmp/$name.log)" -eq 1
  check_stepped $name "$DAEMON_PID"
  stop_daemon "$DAEMON_PID"
}

remove_zone() { rm "$1/$ZONE_NAME"; }

# zone_unusable NAME REASON CHANGE ARG...: while the daemon sleeps toward
# Berlin's start at 02:00, `CHANGE DIRECTORY ARG...` leaves a zone that can
# no longer serve. The daemon ends with status 2, the reason (REASON, a
# regular expression) logged with priority 3 and then on standard error, and
# the clock is not moved, also past 02:00.
zone_unusable() {
  local name=$1 reason=$2 change=$3 directory=/tmp/zi-$1 status=running message
  shift 3
  if zone_started "$name" "2027-03-28 01:59:52" 11; then
    "$change" "$directory" "$@"
    wait_until 5 ended "$DAEMON_PID"
  fi
  if ended "$DAEMON_PID"; then
    wait "$DAEMON_PID"
    status=$?
  fi
  wait "$WATCH_PID"
  message=$(sed -n "s|^<3>the file of the zone \"$ZONE_NAME\" changed, and the zone can no longer serve: \(.*\); ending\$|\1|p" /tmp/$name.log)
  echo "SCD-FIGURE $name status=$status message=$message"
  if [ "$status" = 2 ] && echo "$message" | grep -Eq -- "$reason" &&
     [ "$(tail -n 1 /tmp/$name.log)" = "seasonal-clock-daemon: $message" ]; then
    result PASS "$name" "ended with status 2, the reason logged and on standard error: $message"
  else
    result FAIL "$name" "expected status 2 and the reason '$reason' logged, then on standard error; status $status, log: $(log_text "$name")"
    stop_daemon "$DAEMON_PID"
  fi
  check_no_step "$name" "/tmp/$name.watch" "the zone's file unusable seconds before 02:00"
}

zone_updates() {
  zone_replaced
  zone_waits
  zone_unusable zone-removed "zone \"$ZONE_NAME\": unknown zone" remove_zone
}
