# The demo, run inside the machine: the clock second by second around each
# transition that scripts/demo-vm put into /guest/demo (the rule and, a line
# per transition, "CLOCK TO SET|THE PLAN'S LINE"); without them, the
# default rule's start and end of daylight time in 2024.

DAEMON=/bin/seasonal-clock-daemon
DEMO=/guest/demo

show_clock() {  # show_clock SECONDS: the clock once a second
  local i=0
  while [ "$i" -lt "$1" ]; do
    echo "    clock: $(date '+%Y-%m-%d %H:%M:%S')"
    sleep 1
    i=$((i + 1))
  done
}

watch_transition() {  # watch_transition TITLE SET_TEXT
  echo
  echo "== $1"
  date -s "$2" >/dev/null
  if [ -n "$rule" ]; then
    echo "   clock set to $2; starting: seasonal-clock-daemon '$rule'"
    env -i $DAEMON "$rule" &
  else
    echo "   clock set to $2; starting: seasonal-clock-daemon (default rule)"
    env -i $DAEMON &
  fi
  local pid=$!
  show_clock 9
  echo "   the daemon now pauses one day (state $(awk '$1 == "State:" { print $2 }' /proc/$pid/status)); stopping it"
  kill "$pid"
  wait "$pid" 2>/dev/null
}

rule=
[ -f "$DEMO/rule" ] && rule=$(cat "$DEMO/rule")
echo
echo "seasonal-clock-daemon on its own Linux kernel ($(uname -r)), in a virtual machine."
echo "This machine's clock keeps local time; the host's clock is not touched."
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
