# The demo, run inside the machine that scripts/demo-vm boots: the clock and
# the RTC second by second around each transition that scripts/demo-vm put
# into /guest/demo (the rule and, a line per transition, "CLOCK TO SET|THE
# PLAN'S LINE"), with the daemon's log lines as it writes them. Without those files, the default
# rule's start and end of daylight time in 2024.

DAEMON=/bin/seasonal-clock-daemon
DEMO=/guest/demo
LOG=/tmp/demo.log
RTC=/sys/class/rtc/rtc0

# The RTC as it counts, read from sysfs (which never opens /dev/rtc0, so the
# daemon can always have it).
rtc_reading() {
  if [ -r "$RTC/time" ]; then
    echo "$(cat "$RTC/date") $(cat "$RTC/time")"
  else
    echo "none"
  fi
}

# show_seconds SECONDS: the clock and the RTC once a second, each line the
# daemon logged since the last one after them ("<6>step: ..." shown as
# "daemon: step: ...").
show_seconds() {
  local i=0 shown=0 lines
  while [ "$i" -lt "$1" ]; do
    echo "    clock: $(date '+%Y-%m-%d %H:%M:%S')    RTC: $(rtc_reading)"
    lines=$(wc -l <"$LOG")
    if [ "$lines" -gt "$shown" ]; then
      tail -n "+$((shown + 1))" "$LOG" | head -n "$((lines - shown))" | sed 's/^<[0-7]>/    daemon: /'
      shown=$lines
    fi
    sleep 1
    i=$((i + 1))
  done
}

# watch_transition TITLE SET_TEXT: the clock and the RTC set to SET_TEXT,
# the daemon started with its log (JOURNAL_STREAM names the file its
# standard error goes to, as the journal's stream is named), nine seconds
# shown, the daemon stopped.
watch_transition() {
  echo
  echo "== $1"
  date -s "$2" >/dev/null
  hwclock -w -u 2>/dev/null
  : >"$LOG"
  local stream
  stream=$(stat -c %d:%i "$LOG")
  if [ -n "$rule" ]; then
    echo "   clock and RTC set to $2; starting: seasonal-clock-daemon '$rule'"
    env -i JOURNAL_STREAM="$stream" $DAEMON "$rule" 2>>"$LOG" &
  else
    echo "   clock and RTC set to $2; starting: seasonal-clock-daemon (default rule)"
    env -i JOURNAL_STREAM="$stream" $DAEMON 2>>"$LOG" &
  fi
  local pid=$!
  show_seconds 9
  echo "   the daemon now pauses one day (state $(awk '$1 == "State:" { print $2 }' /proc/$pid/status)); stopping it"
  kill "$pid"
  wait "$pid" 2>/dev/null
}

rule=
[ -f "$DEMO/rule" ] && rule=$(cat "$DEMO/rule")
echo
echo "seasonal-clock-daemon on its own Linux kernel ($(uname -r)), in a virtual machine."
echo "This machine's clock and its RTC keep local time; the host's clock is not touched."
echo "Rule: ${rule:-EST5EDT,4,1,0,3600,10,-1,0,7200,3600 (the defaults)}."
if [ -f "$DEMO/transitions" ]; then
  # The lines come on descriptor 3, so that nothing in the loop reads them.
  while IFS='|' read -r set_text line <&3; do
    watch_transition "${line%%  in *}" "$set_text"
  done 3<"$DEMO/transitions"
else
  watch_transition "Start of daylight time, first Sunday of April at 01:00: forward one hour" "2024-04-07 00:59:56"
  watch_transition "End of daylight time, last Sunday of October at 02:00: back one hour" "2024-10-27 01:59:56"
fi
echo
echo "Demo over; powering off."
