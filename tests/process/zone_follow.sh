# shellcheck shell=bash
# The daemon follows the file of its zone while it sleeps, under its
# system-call filter on this machine: a replacement renamed over the file
# (as a package upgrade does, here through a link) is read again and logged,
# with no step; a file written in place with a zone that keeps no daylight
# time is said once and waited on, and one that brings daylight time back
# gives the step at its instant; a file removed ends it with status 2. It
# does not wake while nothing changes. The zones are made with zic, their transitions months
# away; the daemon holds CAP_SYS_TIME only in the test's own user namespace
# (test_world.sh), where it cannot move this machine's clock.
source "$(dirname "$0")/lib.sh"

command -v zic >/dev/null || { echo "zic (libc-bin) is missing: skipped"; exit 77; }

# Daylight time from the first Sunday of the month FIRST months from now to
# the first Sunday two months later, at 02:00.
month=$((10#$(date +%m)))
month_name() { date -d "2001-$1-01" +%b; }
zone_source() {  # zone_source NAME FIRST: a zone of zic's source
  local start=$(( (month + $2 - 1) % 12 + 1 )) end=$(( (month + $2 + 1) % 12 + 1 ))
  printf 'Rule T min max - %s Sun>=1 2:00 1:00 D\nRule T min max - %s Sun>=1 2:00 0 S\nZone %s 1:00 T AB%%sT\n' \
    "$(month_name $start)" "$(month_name $end)" "$1"
}
next_start() {  # the first Sunday of the month FIRST months from now, at 02:00:00
  local start=$(( (month + $1 - 1) % 12 + 1 )) year day
  year=$(date +%Y)
  [ "$start" -gt "$month" ] || year=$((year + 1))
  for day in 1 2 3 4 5 6 7; do
    [ "$(date -d "$year-$start-$day" +%w)" = 0 ] && break
  done
  printf '%d-%02d-%02d 02:00:00' "$year" "$start" "$day"
}
make_zone() {  # make_zone DIR NAME FIRST | make_zone DIR NAME fixed
  local source="$WORK/zone-$3.zic"
  if [ "$3" = fixed ]; then printf 'Zone %s 1:00 - ABT\n' "$2" >"$source"; else zone_source "$2" "$3" >"$source"; fi
  mkdir -p "$1" && zic -d "$1" "$source"
}

zoneinfo=$WORK/zoneinfo
make_zone "$zoneinfo" Test/Zone 3
ln -s Zone "$zoneinfo/Test/Link"
make_zone "$WORK/new" Test/Zone 4
make_zone "$WORK/fixed" Test/Zone fixed

# start_daemon NAME ARG...: the daemon in the background (DAEMON_PID), its
# standard error the log, as the journal's stream is.
start_daemon() {
  local name=$1
  shift
  daemons_own "$WORK/state-$name"
  : >"$WORK/$name.err"
  # shellcheck disable=SC2094 # the log's identity, read before the daemon writes it
  JOURNAL_STREAM=$(stat -c '%d:%i' "$WORK/$name.err") TZDIR=$zoneinfo STATE_DIRECTORY="$WORK/state-$name" \
    "$@" >"$WORK/$name.out" 2>>"$WORK/$name.err" &
  DAEMON_PID=$!
}
# logged NAME TEXT: waits up to 20 s for TEXT in the log.
logged() {
  for _ in $(seq 200); do
    grep -qF -- "$2" "$WORK/$1.err" && return 0
    sleep 0.1
  done
  return 1
}
# ended_with NAME STATUS MESSAGE: the daemon ended with STATUS, its last line MESSAGE.
ended_with() {
  local status=0
  timeout 20 tail --pid="$DAEMON_PID" -f /dev/null
  wait "$DAEMON_PID" || status=$?
  cases=$((cases + 2))
  [ "$status" -eq "$2" ] || fail "$1: status $status, expected $2 ($(tr '\n' ';' <"$WORK/$1.err"))"
  tail -n 1 "$WORK/$1.err" | grep -qF -- "$3" || fail "$1: last line '$(tail -n 1 "$WORK/$1.err")', expected '$3'"
}

# 1. Through a link: replaced, then written in place with a zone that
#    cannot serve.
cases=$((cases + 1))
start_daemon link env -u TZ -u SCD_CATCH_UP "$DAEMON" Test/Link
if ! asleep "$DAEMON_PID"; then
  fail "link: the daemon ended or never slept: $(cat "$WORK/link.err")"
else
  before=$(status_field "$DAEMON_PID" voluntary_ctxt_switches)
  sleep 1
  after=$(status_field "$DAEMON_PID" voluntary_ctxt_switches)
  echo "asleep, following Test/Link: voluntary switches $before -> $after over 1 s"
  [ "$before" = "$after" ] || fail "link: the daemon woke while nothing changed"
  mv "$WORK/new/Test/Zone" "$zoneinfo/Test/Zone"
  change="next transition the start at $(next_start 4), was the start at $(next_start 3)"
  logged link "<6>zone \"Test/Link\" changed: " && logged link "$change" ||
    fail "link: no change line with '$change': $(tr '\n' ';' <"$WORK/link.err")"
  grep -F 'changed' "$WORK/link.err"
  cases=$((cases + 2))
  asleep "$DAEMON_PID" || fail "link: not asleep after reading the zone again"
  [ "$(status_field "$DAEMON_PID" Seccomp)" = 2 ] || fail "link: not under its filter"

  # Written in place with a zone without daylight time: said once, and the
  # daemon sleeps on without a wakeup until the file changes again.
  cat "$WORK/fixed/Test/Zone" >"$zoneinfo/Test/Zone"
  waiting="<6>zone \"Test/Link\" changed: it keeps no daylight-saving time (its rule is \"ABT-1\"): nothing to do until its file changes; was the start at $(next_start 4)"
  cases=$((cases + 3))
  logged link "$waiting" || fail "link: no line that it waits: $(tr '\n' ';' <"$WORK/link.err")"
  asleep "$DAEMON_PID" || fail "link: not asleep with nothing to do"
  before=$(status_field "$DAEMON_PID" voluntary_ctxt_switches)
  sleep 1
  after=$(status_field "$DAEMON_PID" voluntary_ctxt_switches)
  echo "asleep with nothing to do: voluntary switches $before -> $after over 1 s"
  [ "$before" = "$after" ] || fail "link: the daemon woke while it had nothing to do"
  # Replaced by a zone whose daylight time starts seconds from now: the
  # daemon steps then, which its user namespace refuses (status 11).
  soon=$(($(date +%s) + 5))
  year=$(date -u -d "@$soon" +%Y)
  printf 'Rule S %s only - %s 1:00 D\nRule S %s only - Jun 1 2:00 0 S\nZone Test/Zone 1:00 S AB%%sT\n' \
    "$year" "$(LC_ALL=C date -u -d "@$soon" '+%b %-d %H:%M:%S')" $((year + 1)) >"$WORK/zone-soon.zic"
  mkdir -p "$WORK/soon" && zic -d "$WORK/soon" "$WORK/zone-soon.zic"
  mv "$WORK/soon/Test/Zone" "$zoneinfo/Test/Zone"
  change="next transition the start at $(date -u -d "@$soon" '+%F %T')"
  logged link "$change" || fail "link: no change line with '$change': $(tr '\n' ';' <"$WORK/link.err")"
  ended_with link 11 'seasonal-clock-daemon: cannot set the clock: Operation not permitted'
  cases=$((cases + 2))
  [ "$(date +%s)" -ge "$soon" ] || fail "link: the step came before its instant"
  [ "$(grep -c 'nothing to do' "$WORK/link.err")" -eq 1 ] || fail "link: not said once that it waits"
fi

# 2. Named by TZ, then removed.
make_zone "$zoneinfo" Test/Zone 3
start_daemon removed env -u SCD_CATCH_UP TZ=Test/Zone "$DAEMON"
if ! asleep "$DAEMON_PID"; then
  fail "removed: the daemon ended or never slept: $(cat "$WORK/removed.err")"
else
  rm "$zoneinfo/Test/Zone"
  ended_with removed 2 'seasonal-clock-daemon: in TZ: zone "Test/Zone": unknown zone'
fi
cases=$((cases + 1))
grep -v '^<6>started: \|changed\|^seasonal-clock-daemon: \|^<3>the file' "$WORK"/*.err && fail "other lines in the logs"
finish
