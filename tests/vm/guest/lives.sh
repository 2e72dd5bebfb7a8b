# The real-kernel lives (scd.mode=lives): lives the plan the host drew
# (/guest/lives.plan, from scd-judge-lives --plan) with the real daemon, and
# tells the world's account on the console, one line for each step:
#   SCD-LIFE LIFE INDEX COMMAND real=NS mono=NS [status=S] [late]
# (the clock and the monotonic clock right after the step), the daemon's log
# lines as SCD-LIFE-LOG, and SCD-LIFE-END LIFE at each life's end. The host
# judges the account (scd-judge-lives --judge). The plan's lines:
#   life N CATCH_UP zone|rule RULE   a new life: the daemon's parameter RULE
#   N INDEX COMMAND [ARGUMENT]       a step of life N (see run_step)
#   done
# A step "reboot LOCAL" reboots the machine (the host runs it with
# VM_REBOOT=yes, so that the same qemu boots it again with the RTC it left);
# the boot after it tells "SCD-LIFE-RESUMED LIFE INDEX real=NS mono=NS" and
# lives on from the next step. It knows itself by its clock, which the
# kernel took from the RTC: the first boot's reads the host's time, which
# the host adds to the plan ("first-boot SECONDS"); another boot comes after
# the reboot whose LOCAL lies nearest its clock (however wrong the RTC).
. /guest/lib.sh

LIFE_CLOCK=/bin/scd-life-clock
PLAN=/guest/lives.plan
# Each life's state directory is a small file system of its own, which a
# step can fill or make read-only; its zone directory (TZDIR) a copy of the
# test zones, whose followed file a step replaces.
LIFE_STATE=/tmp/lives-state
LIFE_ZONES=/tmp/lives-zi
PID=
STATUS=
LIFE=0
TRUTH_MONO=0

# say INDEX COMMAND READING [MORE...]: the account's line of a step.
say() {
  local index=$1 command=$2
  shift 2
  echo "SCD-LIFE $LIFE $index $command $*"
}

mono_of() { echo "${1##*mono=}"; }

# replace_zone ZONE: ZONE written beside the followed zone's file and renamed
# over it, as a package upgrade replaces it.
replace_zone() {
  cp "/usr/share/zoneinfo/$1" "$LIFE_ZONES/Test/.zone.new" && mv "$LIFE_ZONES/Test/.zone.new" "$LIFE_ZONES/$FOLLOWED"
}

# print_logs: the daemon's log lines of the life so far, then gone.
print_logs() {
  for log in /tmp/life-"$LIFE"-*.log; do
    [ -e "$log" ] && sed "s|^|SCD-LIFE-LOG $LIFE ${log##*/}: |" "$log"
  done
  rm -f /tmp/life-"$LIFE"-*.log
}

begin_life() {
  LIFE=$1
  umount "$LIFE_STATE" 2>/dev/null
  mkdir -p "$LIFE_STATE"
  mount -t tmpfs -o size=256k,mode=0700 lives-state "$LIFE_STATE" && chown seasonal-clock-daemon: "$LIFE_STATE"
  rm -rf "$LIFE_ZONES" && mkdir -p "$LIFE_ZONES" && cp -a /usr/share/zoneinfo/Test "$LIFE_ZONES/"
  CATCH_UP=$2
  RULE=$4
  FOLLOWED=
  [ "$3" = zone ] && FOLLOWED=${RULE#:}
  START=0
}

end_life() {
  [ -n "$PID" ] && { kill -9 "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; }
  PID=
  print_logs
  mount -o remount,rw "$LIFE_STATE" 2>/dev/null
  umount "$LIFE_STATE"
  chmod 0660 /dev/rtc0
  echo "SCD-LIFE-END $LIFE"
}

# daemon_command NAME: the daemon started in the background, logged to
# /tmp/NAME.log (start_logged), on the life's rule and directories.
daemon_command() {
  if [ "$CATCH_UP" = 1 ]; then
    start_logged "$1" STATE_DIRECTORY=$LIFE_STATE TZDIR=$LIFE_ZONES SCD_CATCH_UP=1 $DAEMON "$RULE"
  else
    start_logged "$1" STATE_DIRECTORY=$LIFE_STATE TZDIR=$LIFE_ZONES $DAEMON "$RULE"
  fi
}

# start_daemon: starts the daemon (PID); STATUS says "asleep" once it has
# started and fallen asleep (within 10 s), else how it ended or stands.
start_daemon() {
  local name=life-$LIFE-$START status
  START=$((START + 1))
  daemon_command "$name"
  PID=$DAEMON_PID
  if wait_until 10 log_has "$name" 'started:' && wait_until 10 sleeping "$PID"; then
    STATUS=asleep
  elif ended "$PID"; then
    wait "$PID"
    status=$?
    PID=
    STATUS=ended:$status
  else
    STATUS=not-asleep:$(proc_field "$PID" State)
  fi
}

stop_with() {  # stop_with SIGNAL
  [ -n "$PID" ] && kill "-$1" "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
  PID=
}

# second_daemon: a second daemon on the same state directory; STATUS is its
# status when it ends within 5 s, else "running" (and it is ended then).
second_daemon() {
  local running_pid=$PID running_start=$DAEMON_PID status=running
  daemon_command "life-$LIFE-second"
  if wait_until 5 ended "$DAEMON_PID"; then
    wait "$DAEMON_PID"
    status=$?
  else
    kill -9 "$DAEMON_PID" 2>/dev/null
    wait "$DAEMON_PID" 2>/dev/null
  fi
  PID=$running_pid
  DAEMON_PID=$running_start
  STATUS=$status
}

# run_step INDEX COMMAND [ARGUMENT]
run_step() {
  local index=$1 command=$2 argument=$3 reading
  case $command in
    truth)
      reading=$($LIFE_CLOCK set "${argument}000000000")
      TRUTH_MONO=$(mono_of "$reading")
      say "$index" "$command" "$reading"
      ;;
    start)
      reading=$($LIFE_CLOCK read)
      start_daemon
      say "$index" "$command" "$reading" "status=$STATUS"
      ;;
    kill9 | term)
      reading=$($LIFE_CLOCK read)
      if [ "$command" = kill9 ]; then stop_with KILL; else stop_with TERM; fi
      say "$index" "$command" "$reading"
      ;;
    wait)
      $LIFE_CLOCK wait $((TRUTH_MONO + argument * 1000000))
      ;;
    after)
      reading=$($LIFE_CLOCK read)
      $LIFE_CLOCK wait $(($(mono_of "$reading") + argument * 1000000))
      ;;
    check)
      say "$index" "$command" "$($LIFE_CLOCK read)"
      ;;
    reboot)
      print_logs
      say "$index" "$command" "$($LIFE_CLOCK read)"
      sync
      reboot -f
      sleep 600
      ;;
    check_by)
      reading=$($LIFE_CLOCK read)
      if [ "$(mono_of "$reading")" -gt $((TRUTH_MONO + argument * 1000000)) ]; then
        say "$index" "$command" "$reading" late
      else
        say "$index" "$command" "$reading"
      fi
      ;;
    hand)
      say "$index" "$command" "$($LIFE_CLOCK move "$argument")"
      ;;
    second)
      second_daemon
      say "$index" "$command" "$($LIFE_CLOCK read)" "status=$STATUS"
      ;;
    full)
      dd if=/dev/zero of="$LIFE_STATE/filler" bs=4096 2>/dev/null
      say "$index" "$command" "$($LIFE_CLOCK read)" "status=$(df -k "$LIFE_STATE" | awk 'NR == 2 { print $4 }')k-free"
      ;;
    free)
      rm -f "$LIFE_STATE/filler"
      say "$index" "$command" "$($LIFE_CLOCK read)"
      ;;
    ro | rw)
      mount -o "remount,$command" "$LIFE_STATE"
      STATUS=$?
      say "$index" "$command" "$($LIFE_CLOCK read)" "status=$STATUS"
      ;;
    rtc_off | rtc_on)
      # Closed to the daemon's group (init.sh opens it as the package's
      # udev rule does), as a machine whose rule leaves it root's alone.
      if [ "$command" = rtc_off ]; then chmod 0600 /dev/rtc0; else chmod 0660 /dev/rtc0; fi
      say "$index" "$command" "$($LIFE_CLOCK read)"
      ;;
    zone)
      replace_zone "$argument"
      STATUS=$?
      say "$index" "$command" "$($LIFE_CLOCK read)" "status=$STATUS"
      ;;
    *)
      echo "SCD-LIFE-ERROR $LIFE $index: unknown command $command"
      ;;
  esac
}

# The reboot step this boot comes after, if any: RESUME_LIFE and RESUME_INDEX.
RESUME_LIFE=0
RESUME_INDEX=-1
now=$(date +%s)
first_boot=$(sed -n 's/^first-boot //p' "$PLAN")
if [ -z "$first_boot" ] || [ "$now" -lt $((first_boot - 3600)) ] || [ "$now" -gt $((first_boot + 86400)) ]; then
  nearest=
  while read -r first second third fourth fifth; do
    [ "$third" = reboot ] || continue
    distance=$((now - fourth))
    [ "$distance" -ge 0 ] || distance=$((-distance))
    if [ -z "$nearest" ] || [ "$distance" -lt "$nearest" ]; then
      nearest=$distance
      RESUME_LIFE=$first
      RESUME_INDEX=$second
    fi
  done <"$PLAN"
fi

started=$(uptime_ms)
lives=0
while read -r first second third fourth fifth <&3; do
  case $first in
    life)
      # The lives before the reboot were lived in an earlier boot.
      [ "$second" -lt "$RESUME_LIFE" ] && continue
      [ "$LIFE" = 0 ] || end_life
      begin_life "$second" "$third" "$fourth" "$fifth"
      lives=$((lives + 1))
      ;;
        done | first-boot) ;;
    *)
      if [ "$first" -lt "$RESUME_LIFE" ]; then continue; fi
      if [ "$first" = "$RESUME_LIFE" ] && [ "$second" -le "$RESUME_INDEX" ]; then
        # Lived before the reboot; the zone's file as it was left.
        [ "$third" = zone ] && replace_zone "$fourth"
        [ "$second" = "$RESUME_INDEX" ] && echo "SCD-LIFE-RESUMED $LIFE $second $($LIFE_CLOCK read)"
        continue
      fi
      run_step "$second" "$third" "$fourth"
      ;;
  esac
done 3<"$PLAN"
[ "$LIFE" = 0 ] || end_life
echo "SCD-FIGURE lives lives=$lives elapsed_ms=$(($(uptime_ms) - started))"
echo "SCD-DONE lives=$lives"
