# The daemon with a usable rule goes to sleep at once and stays asleep, with
# a small resident set; without CAP_SYS_TIME it ends with status 11 at a
# transition. The clock of this machine is never moved: the daemon runs with
# CAP_SYS_TIME removed from every capability set.
source "$(dirname "$0")/lib.sh"

cap_sys_time_bit=25
has_sys_time() {
  local eff
  eff=$(awk '/^CapEff:/ {print $2}' "/proc/$1/status")
  (( (0x$eff >> cap_sys_time_bit) & 1 ))
}

# 1. Asleep with the default rule and with a rule given while TZ is unusable
#    (TZ is not looked at when there is a parameter).
for variant in "default" "parameter"; do
  cases=$((cases + 1))
  if [ "$variant" = default ]; then
    env -u TZ setpriv --bounding-set=-sys_time --inh-caps=-all -- "$DAEMON" >"$WORK/out" 2>"$WORK/err" &
  else
    env TZ='EST5EDT,13' setpriv --bounding-set=-sys_time --inh-caps=-all -- "$DAEMON" 'EST5EDT,3,2,0,7200,11,1,0,7200,3600' >"$WORK/out" 2>"$WORK/err" &
  fi
  pid=$!
  sleep 0.5
  if ! kill -0 "$pid" 2>/dev/null; then
    fail "$variant: the daemon ended: $(cat "$WORK/err")"
    continue
  fi
  has_sys_time "$pid" && { kill -9 "$pid"; fail "$variant: the daemon holds CAP_SYS_TIME"; continue; }
  state=$(awk '/^State:/ {print $2}' "/proc/$pid/status")
  switches_before=$(awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$pid/status")
  sleep 2
  switches_after=$(awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$pid/status")
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  echo "daemon asleep ($variant rule): state $state, VmRSS $rss kB, voluntary switches $switches_before -> $switches_after over 2 s"
  [ "$state" = S ] || fail "$variant: state $state, expected S"
  [ "$switches_after" = "$switches_before" ] || fail "$variant: the daemon woke up while asleep"
  kill "$pid"
  wait "$pid" 2>/dev/null
  [ -s "$WORK/out" ] && fail "$variant: wrote to standard output"
done
sleep 100 &
echo "for comparison, sleep 100: VmRSS $(awk '/^VmRSS:/ {print $2}' "/proc/$!/status") kB"
kill $!

# 2. A transition two seconds ahead, on a daemon that may not set the clock:
#    status 11 with the system's reason. The rule names today's date, read as
#    the daemon reads the clock (as local wall time, with no zone applied).
now=$(date -u +%s)
second_of_day=$((now % 86400))
if [ "$second_of_day" -gt 86390 ]; then
  echo "too close to midnight for the transition case: skipped it"
else
  month=$(date -u +%-m)
  day=$(date -u +%-d)
  rule="EST5EDT,$month,0,$day,$((second_of_day + 2)),$month,0,$day,$((second_of_day + 4)),3600"
  run_case "no CAP_SYS_TIME at a transition" 11 \
    '^seasonal-clock-daemon: error condition 11: cannot set the clock: Operation not permitted$' \
    timeout 10 setpriv --bounding-set=-sys_time --inh-caps=-all -- "$DAEMON" "$rule"
  drift=$(( $(date -u +%s) - now ))
  [ "$drift" -ge 0 ] && [ "$drift" -le 10 ] || fail "the clock moved by about $drift s"
fi
finish
