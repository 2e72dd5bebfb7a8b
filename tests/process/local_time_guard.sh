# shellcheck shell=bash
# The daemon refuses a clock that keeps UTC: each case runs it in a mount
# namespace of its own, with an empty /etc holding only the /etc/localtime
# of the case, a link into the test zones or a copy of one. The daemon runs
# without CAP_SYS_TIME: a start it allows ends with status 11.
source "$(dirname "$0")/lib.sh"

unshare -m --propagation private mount -t tmpfs none /etc 2>/dev/null ||
  { echo "unshare -m cannot mount here: skipped"; exit 77; }
berlin=$TZDIR/Test/Berlin

rule='AAA0BBB,6,0,1,7200,7,0,1,7200,3600'
# with_localtime SETUP [VAR=value...]: the daemon with /etc as SETUP leaves it.
with_localtime() {
  local setup=$1
  shift
  # shellcheck disable=SC2016 # expanded by the inner shell
  unshare -m --propagation private bash -c 'mount -t tmpfs none /etc && eval "$1" && shift && exec "$@"' \
    _ "$setup" env -u TZ "$@" "${SAFE_DAEMON[@]}" "$rule"
}

started='^seasonal-clock-daemon: cannot set the clock'
keeps_utc='\): programs here read the kernel clock as UTC and show it in that zone, so this clock keeps UTC; the daemon will not move it, .* set SCD_CLOCK_KEEPS_LOCAL_TIME=1$'
while IFS='|' read -r name setup variable status pattern; do
  run_case "$name" "$status" "$pattern" with_localtime "$setup" ${variable:+"$variable"}
done <<TABLE
a link to Test/Berlin|ln -s $berlin /etc/localtime||2|^seasonal-clock-daemon: /etc/localtime names Test/Berlin \(UTC\+01:00, UTC\+02:00 daylight time$keeps_utc
a copy of Test/Berlin|cp $berlin /etc/localtime||2|^seasonal-clock-daemon: /etc/localtime \(UTC\+01:00, UTC\+02:00 daylight time$keeps_utc
a link to a zone that is not there|ln -s $TZDIR/Nowhere/Else /etc/localtime||2|^seasonal-clock-daemon: /etc/localtime names Nowhere/Else but its link leads to no file \(No such file or directory\), so it may keep a zone
Test/Berlin, told the clock keeps local time|ln -s $berlin /etc/localtime|SCD_CLOCK_KEEPS_LOCAL_TIME=1|11|$started
a link to Etc/UTC|ln -s $TZDIR/Etc/UTC /etc/localtime||11|$started
no /etc/localtime|true||11|$started
TABLE
finish
