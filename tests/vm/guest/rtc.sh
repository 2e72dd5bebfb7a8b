# The battery-backed clock beside the daemon (sourced by lib.sh): the RTC
# must read the clock after a step, and the operator's hwclock, busybox's
# and util-linux's (on the machines that have it: amd64), must read the RTC
# while the daemon sleeps: the daemon opens /dev/rtc0 only to write it.

UTIL_LINUX_HWCLOCK=/sbin/hwclock
# The RTC is written at the next whole second after a step; how far it may
# then lie from the clock.
RTC_TOLERANCE_S=1.5

# check_rtc_follows_clock SCENARIO: the RTC reads the clock within
# RTC_TOLERANCE_S (scd-rtc-offset).
check_rtc_follows_clock() {
  local figures offset
  figures=$($RTC_OFFSET 2>&1)
  offset=$(echo "$figures" | sed -n 's/.*offset_s=\([-0-9.]*\).*/\1/p')
  echo "SCD-FIGURE $1 $figures clock=$(clock_text)"
  if [ -n "$offset" ] && awk -v o="$offset" -v t="$RTC_TOLERANCE_S" 'BEGIN { exit !(o >= -t && o <= t) }'; then
    result PASS "$1" "the RTC reads the clock, off by $offset s"
  else
    result FAIL "$1" "the RTC is off the clock by '$offset' s, more than $RTC_TOLERANCE_S s: $figures"
  fi
}

# clock_text: the clock as text; as seconds where busybox cannot say it
# (scd-guest-clock, on the ARM machines: chosen here, before any file test
# can meet a time past 2038).
if [ -x $GUEST_CLOCK ]; then
  clock_text() { $GUEST_CLOCK; }
else
  clock_text() { date '+%F %T'; }
fi

# check_hwclock SCENARIO: `hwclock -r` of busybox and of util-linux read the
# RTC through /dev/rtc0 (util-linux says which way it went: through the
# device, not by direct port access) while the daemon runs.
check_hwclock() {
  local busybox util_linux busybox_status util_linux_status
  busybox=$(hwclock -r -l 2>&1)
  busybox_status=$?
  util_linux=$($UTIL_LINUX_HWCLOCK -r --localtime --verbose 2>&1)
  util_linux_status=$?
  echo "SCD-FIGURE $1 hwclock busybox_status=$busybox_status busybox='$busybox' util_linux_status=$util_linux_status util_linux_read='$(echo "$util_linux" | tail -n 1)'"
  if [ $busybox_status -eq 0 ] && [ -n "$busybox" ]; then
    result PASS "$1" "busybox hwclock -r beside the daemon: $busybox"
  else
    result FAIL "$1" "busybox hwclock -r beside the daemon: status $busybox_status: $busybox"
  fi
  if [ ! -x $UTIL_LINUX_HWCLOCK ]; then
    echo "SCD-FIGURE $1 hwclock util-linux: none on this machine"
  elif [ $util_linux_status -eq 0 ] && echo "$util_linux" | grep -q 'Using the rtc interface to the clock'; then
    result PASS "$1" "util-linux hwclock -r beside the daemon, through /dev/rtc0: $(echo "$util_linux" | tail -n 1)"
  else
    result FAIL "$1" "util-linux hwclock -r beside the daemon: status $util_linux_status: $(echo "$util_linux" | tr '\n' ';')"
  fi
}
