# The battery-backed clock through a reboot, in a machine of its own that
# boots twice in one qemu (scd.mode=reboot; the RTC, the PC's CMOS clock,
# lives in qemu and keeps its time across the reset).
#
# First boot: the daemon steps the clock forward at 01:00; the RTC must then
# read the stepped clock (within 1.5 s); the machine reboots. Second boot,
# told apart by its clock, which the kernel took from the RTC: it must be
# the stepped time, some seconds after 02:00, not an hour behind. The first
# boot sets the RTC to its clock before the daemon starts, so an RTC the
# daemon failed to write also gives a second boot on that day, at 01:00.
. /guest/lib.sh

RTC=/sys/class/rtc/rtc0
STEP_DAY=2024-04-07
STEPPED_TEXT="2024-04-07 02:00:00"
# The second boot reads its clock this many seconds after 02:00 at most: the
# rest of the first boot and the second boot itself, on a loaded machine.
REBOOT_LIMIT_S=300

rtc_text() { echo "$(cat $RTC/date) $(cat $RTC/time)"; }

# The kernel set its clock from rtc0 at this boot (CONFIG_RTC_HCTOSYS).
rtc_set_clock_at_boot() { [ "$(cat $RTC/hctosys 2>/dev/null)" = 1 ]; }

first_boot() {
  local name=rtc-step daemon_pid figures offset
  SCENARIOS=$((SCENARIOS + 1))
  echo "SCD-FIGURE rtc-boot boot=first rtc=$(cat $RTC/name 2>/dev/null) hctosys=$(cat $RTC/hctosys 2>/dev/null) clock=$(date '+%F %T')"
  if [ ! -c /dev/rtc0 ] || ! rtc_set_clock_at_boot; then
    result FAIL $name "no /dev/rtc0, or the kernel did not set its clock from it at boot: $(ls $RTC 2>&1 | tr '\n' ' ')"
    return 1
  fi
  set_clock "$STEP_DAY 00:59:50"
  hwclock -w -l || { result FAIL $name "hwclock -w could not set the RTC"; return 1; }
  # For comparison: where busybox's own writer leaves the RTC.
  echo "SCD-FIGURE $name after_hwclock_w $($RTC_OFFSET)"
  # Set again on a whole second: the daemon's reading, rounded to the
  # second, then lies a few milliseconds after it, as in the other scenarios.
  watched_start $name "$STEP_DAY 00:59:57" 6 $DAEMON
  daemon_pid=$DAEMON_PID
  check_one_step $name "/tmp/$name.watch" 3600 "$STEP_DAY 01:00:00"
  # The step's log line comes after the RTC is written.
  check_after_step $name "$daemon_pid"
  pass_if $name "the log says the RTC was written: $(log_text $name)" log_has $name 'RTC written'

  figures=$($RTC_OFFSET)
  echo "SCD-FIGURE $name $figures rtc=$(rtc_text) clock=$(date '+%F %T')"
  offset=$(echo "$figures" | sed -n 's/.*offset_s=\([-0-9.]*\).*/\1/p')
  if [ -n "$offset" ] && awk -v o="$offset" 'BEGIN { exit !(o >= -1.5 && o <= 1.5) }'; then
    result PASS $name "the RTC reads the stepped clock, off by $offset s: $(rtc_text)"
  else
    result FAIL $name "the RTC is off the stepped clock by '$offset' s ($figures): $(rtc_text)"
  fi
  check_hwclock $name
  stop_daemon "$daemon_pid"

  echo "SCD-FIGURE rtc-reboot rebooting clock=$(date '+%F %T') rtc=$(rtc_text)"
  # The host holds a first boot complete only with this line, so that no
  # line before it can have been lost on the console by the reset.
  echo "SCD-REBOOTING scenarios=$SCENARIOS"
  sleep 1
  sync
  reboot -f
}

second_boot() {
  local name=rtc-reboot clock after
  SCENARIOS=$((SCENARIOS + 1))
  clock=$(date '+%F %T')
  after=$(($(date +%s) - $(epoch_of "$STEPPED_TEXT")))
  echo "SCD-FIGURE $name boot=second clock=$clock rtc=$(rtc_text) hctosys=$(cat $RTC/hctosys) uptime_s=$(cut -d' ' -f1 /proc/uptime) seconds_after_the_step=$after"
  if rtc_set_clock_at_boot && [ "$after" -ge 0 ] && [ "$after" -le $REBOOT_LIMIT_S ]; then
    result PASS $name "the clock came back from the RTC on the stepped time: $clock, $after s after $STEPPED_TEXT"
  else
    result FAIL $name "the clock came back at $clock, $after s from the stepped $STEPPED_TEXT"
  fi
}

if [ "$(date +%F)" = $STEP_DAY ]; then
  second_boot
else
  first_boot
fi
echo "SCD-DONE scenarios=$SCENARIOS"
