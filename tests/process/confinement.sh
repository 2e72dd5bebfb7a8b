# shellcheck shell=bash
# The daemon's confinement on this machine: each path the confined daemon
# can take without setting the clock, one row each, run by the probe under
# the daemon's own filter and Landlock. A row fails on any trap (a "forbidden
# system call" line), unless it is a row that makes one on purpose. The
# probe starts as root, without CAP_SYS_TIME in any of its sets, of the
# test's own user namespace (test_world.sh, whose mounts end with it), and
# becomes the user nobody (SCD_USER) as the daemon becomes its own: it
# cannot move this machine's clock, and never touches its RTC.
set -u
source "$(dirname "$0")/test_world.sh"
PROBE=$1
failures=0
rows=0
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
command -v setpriv >/dev/null || { echo "setpriv (util-linux) is missing: skipped"; exit 77; }
getent passwd nobody >/dev/null || { echo "this machine has no user nobody: skipped"; exit 77; }
# The user reaches the work folder, as the daemon's user reaches the zones.
chmod 0755 "$WORK"
mkdir -p "$WORK/zoneinfo/Test"
echo "a zone" >"$WORK/zoneinfo/Test/Zone"

fail() {
  echo "FAIL: $row: $*"
  failures=$((failures + 1))
}

# probe ROW PATH STATE_DIRECTORY [VAR=value...]: runs a path in the
# background, output in $WORK/out and $WORK/err; sets pid.
probe() {
  row=$1
  rows=$((rows + 1))
  rm -f "$WORK/log" "$WORK/syslog"
  local path=$2 state=$3
  shift 3
  env SCD_USER=nobody "$@" setpriv --bounding-set=-sys_time --inh-caps=-all --ambient-caps=-all -- \
    "$PROBE" "$path" "$WORK" "$state" >"$WORK/out" 2>"$WORK/err" &
  pid=$!
}

# ends STATUS: waits for the probe and judges its status and traps.
ends() {
  { wait "$pid"; } 2>/dev/null  # without bash's report of how it ended
  local status=$?
  [ "$status" -eq "$1" ] || fail "status $status, expected $1; stdout: $(cat "$WORK/out"); stderr: $(cat "$WORK/err")"
  grep -q 'forbidden system call' "$WORK/err" && fail "a trap: $(cat "$WORK/err")"
}

has() { grep -qxF -- "$2" "$1" || fail "$(basename "$1") has no line '$2': $(cat "$1")"; }
last_line_is() { [ "$(tail -n 1 "$WORK/err")" = "$1" ] || fail "last line '$(tail -n 1 "$WORK/err")', expected '$1'"; }

# for_fact SECONDS COMMAND...: waits until the command succeeds.
for_fact() {
  local tries=$(($1 * 10))
  shift
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
state_of() { awk '$1 == "State:" {print $2}' "/proc/$pid/status" 2>/dev/null; }
# shellcheck disable=SC2317 # called through for_fact
in_state() { [ "$(state_of)" = "$1" ]; }
err_has() { grep -qF -- "$1" "$WORK/err"; }
out_has() { grep -qxF -- "$1" "$WORK/out"; }

# The daemon's user's alone, as the daemon takes only a state directory of
# its own.
mkdir -p "$WORK/state" && chown nobody: "$WORK/state" && chmod 0700 "$WORK/state"

# What a pass does, but the setting of the clock; then a call off the list.
probe "a pass, then a forbidden call" pass "$WORK/state"
wait "$pid"
status=$?
[ "$status" -eq 70 ] || fail "status $status, expected 70"
has "$WORK/out" "allowed calls work"
grep -q 'returned' "$WORK/out" && fail "the forbidden call returned"
has "$WORK/err" "probe: confined"
last_line_is "seasonal-clock-daemon: internal failure: forbidden system call 41"
[ "$(cat "$WORK/state/probe-record" 2>/dev/null)" = "a record" ] || fail "the record was not written"

# Its files: Landlock leaves the zoneinfo tree to read and the state
# directory, and refuses the rest, also what the user's own rights allow
# (/etc/passwd, a file in /tmp).
probe "the files of the confined daemon" files "$WORK/state"
ends 0
if grep -qx 'landlock: in force' "$WORK/out"; then
  for line in "/etc/shadow, read: refused: Permission denied" "/etc/passwd, read: refused: Permission denied" \
    "/etc/passwd, written: refused: Permission denied" "a new file in /tmp: refused: Permission denied" \
    "the zone, read: allowed" "a new file in the state directory: allowed" "the state directory, renamed in: allowed" \
    "another new file there: allowed" "a file renamed over another there: allowed" \
    "the zone's directories watched again: allowed"; do
    has "$WORK/out" "$line"
  done
  grep '^a watch on /etc' "$WORK/out"
else
  echo "no Landlock on this kernel ($(grep '^landlock' "$WORK/out")): its rows are not tried"
fi
ls /tmp/scd-probe-* 2>/dev/null && fail "a file was made in /tmp"

# The calls the filter refuses by their arguments: each ends the probe with
# the trap of that call.
for trap_path in sendto-address clock-adjtime-tai clock-settime-tai tgkill-other mmap-exec mprotect-exec \
  inotify-mask ioctl; do
  probe "a forbidden call: $trap_path" "trap-$trap_path" "$WORK/state" PROBE_SINK=syslog
  { wait "$pid"; } 2>/dev/null
  status=$?
  call=$(sed -n 's/^trying call //p' "$WORK/out")
  [ "$status" -eq 70 ] || fail "status $status, expected 70: $(cat "$WORK/out" "$WORK/err")"
  [ -n "$call" ] && last_line_is "seasonal-clock-daemon: internal failure: forbidden system call $call"
done

# Another architecture's calls and x86-64's x32 calls: the filter kills the
# process (SIGSYS, status 128 + 31) before any handler runs, so no line.
if [ "$(uname -m)" = x86_64 ]; then
  for kill_path in x32 i386; do
    probe "a foreign call: $kill_path" "kill-$kill_path" "$WORK/state"
    { wait "$pid"; } 2>/dev/null
    status=$?
    has "$WORK/out" "trying an $kill_path call"
    grep -q 'returned' "$WORK/out" && fail "the $kill_path call returned"
    if [ "$kill_path" = i386 ] && [ "$status" -eq $((128 + 11)) ]; then
      echo "this kernel takes no i386 calls (SIGSEGV): the i386 row is not tried"
      continue
    fi
    [ "$status" -eq $((128 + 31)) ] || fail "status $status, expected $((128 + 31)): $(cat "$WORK/out" "$WORK/err")"
    grep -q 'forbidden system call' "$WORK/err" && fail "a trap, not the kill: $(cat "$WORK/err")"
  done
fi

# The record's failures: reported, and the daemon goes on.
record_refused() {
  probe "$1" record-refused "$2"
  ends 0
  has "$WORK/out" "record: $3"
  has "$WORK/err" "probe: cannot write the step record: $3"
}
mkdir -p "$WORK/read-only" "$WORK/full"
if mount -t tmpfs -o ro,size=64k,mode=0700,uid=65534,gid=65534 none "$WORK/read-only" 2>/dev/null; then
  record_refused "a read-only state directory" "$WORK/read-only" "Read-only file system"
else
  echo "cannot mount a tmpfs here: the read-only state directory is not tried"
fi
if mount -t tmpfs -o size=4k,mode=0700,uid=65534,gid=65534 none "$WORK/full" 2>/dev/null; then
  head -c 4096 /dev/zero >"$WORK/full/filler" 2>/dev/null
  record_refused "a full state directory" "$WORK/full" "No space left on device"
else
  echo "cannot mount a tmpfs here: the full state directory is not tried"
fi

# The RTC's failures: the RTC write reports them (the setting is never
# made: no RTC, or a device that refuses RTC_SET_TIME).
probe "no RTC" rtc "$WORK/state"
ends 0
has "$WORK/out" "rtc: No such file or directory"
probe "an RTC that refuses" rtc "$WORK/state" PROBE_RTC=/dev/null
ends 0
has "$WORK/out" "rtc: Inappropriate ioctl for device"

# Each log sink, and each failing.
probe "log lines on standard error" log "$WORK/state"
ends 0
has "$WORK/out" "alive after the log lines"
has "$WORK/err" "probe: a line of information"
has "$WORK/err" "probe: a warning: Input/output error"
journal=$(stat -c '%d:%i' "$WORK/err")
probe "log lines to the journal" log "$WORK/state" JOURNAL_STREAM="$journal"
ends 0
has "$WORK/err" "<6>probe: a line of information"
has "$WORK/err" "<4>probe: a warning: Input/output error"

syslog_has() { for_fact 20 grep -qxE -- "$1" "$WORK/syslog" || fail "syslog has no line '$1': $(cat "$WORK/syslog" 2>&1)"; }
# The service manager's socket is the same listener here.
probe "log lines to syslog, a state to the service manager" log "$WORK/state" PROBE_SINK=syslog NOTIFY_SOCKET="$WORK/log"
ends 0
syslog_has '<30>seasonal-clock-daemon\[[0-9]+\]: probe: a line of information'
syslog_has '<28>seasonal-clock-daemon\[[0-9]+\]: probe: a warning: Input/output error'
syslog_has 'STATUS=probe: told'
[ -s "$WORK/err" ] && fail "standard error has lines beside syslog: $(cat "$WORK/err")"

probe "a syslog socket that went away" log "$WORK/state" PROBE_SINK=syslog-gone
ends 0
has "$WORK/out" "alive after the log lines"
syslog_has '<30>seasonal-clock-daemon\[[0-9]+\]: probe: a line of information'
has "$WORK/err" "log lines to syslog (/dev/log) failed: Connection refused; they go here from now on"
has "$WORK/err" "probe: a warning: Input/output error"

probe "a journal whose reader is gone" log "$WORK/state" PROBE_SINK=journal-gone
ends 0
has "$WORK/out" "alive after the log lines"
syslog_has '<28>seasonal-clock-daemon\[[0-9]+\]: log lines to the journal failed: Broken pipe; they go here from now on'
syslog_has '<30>seasonal-clock-daemon\[[0-9]+\]: probe: a line of information'

probe "standard error whose reader is gone, and no other sink" log "$WORK/state" PROBE_SINK=standard-error-gone
ends 0
has "$WORK/out" "alive after the log lines"

# The ends reachable after confinement, each with its one last line.
for end in "status-11 11 seasonal-clock-daemon: cannot set the clock: Operation not permitted" \
  "status-12 12 seasonal-clock-daemon: arithmetic overflow in the probe's sum" \
  "status-70 70 seasonal-clock-daemon: internal failure: std::bad_alloc" \
  "terminate 70 seasonal-clock-daemon: internal failure: terminate called: the cause, named"; do
  read -r path status line <<<"$end"
  probe "the end $path" "$path" "$WORK/state"
  ends "$status"
  last_line_is "$line"
done
probe "a failed assertion: abort()" abort "$WORK/state"
ends $((128 + 6))
err_has "Assertion \`!is(path, \"abort\")' failed." || fail "no assertion line: $(cat "$WORK/err")"

# Signals during the wait for the clock and during the pause: SIGHUP is
# logged and the sleep goes on; SIGSTOP and SIGCONT leave it asleep in the
# same call; SIGTERM ends it.
for sleep in "wait waiting" "pause pausing"; do
  read -r path saying <<<"$sleep"
  probe "SIGHUP, SIGSTOP, SIGCONT and SIGTERM in the $path" "$path" "$WORK/state"
  for_fact 20 out_has "$saying" && for_fact 20 in_state S || fail "not asleep: $(state_of)"
  kill -HUP "$pid"
  for_fact 20 err_has "SIGHUP ignored: a new rule takes a restart, which the step record keeps safe" ||
    fail "SIGHUP not logged: $(cat "$WORK/err")"
  for_fact 20 in_state S || fail "not asleep after SIGHUP: $(state_of)"
  kill -STOP "$pid"
  for_fact 20 in_state T || fail "not stopped: $(state_of)"
  kill -CONT "$pid"
  for_fact 20 in_state S || fail "not asleep after SIGCONT: $(state_of)"
  kill -TERM "$pid"
  ends $((128 + 15))
  out_has "the $path ended" && fail "the $path ended early"
done

echo "$rows rows, $failures failures"
exit $((failures > 0))
