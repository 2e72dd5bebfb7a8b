# The daemon's confinement on this machine: after it, the services a pass
# uses still work, and a call outside the filter ends the process with
# status 70 and one line. The probe never sets the clock.
set -u
PROBE=$1
failures=0
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
[ "$(id -u)" -eq 0 ] || { echo "not root: the probe cannot hold CAP_SYS_TIME; skipped"; exit 77; }
"$PROBE" "$WORK" >"$WORK/out" 2>"$WORK/err"
status=$?
echo "status $status, stdout: $(cat "$WORK/out"), stderr: $(cat "$WORK/err")"
[ "$status" -eq 70 ] || { echo "FAIL: status $status, expected 70"; failures=1; }
grep -qx 'allowed calls work' "$WORK/out" || { echo "FAIL: an allowed call failed"; failures=1; }
grep -q 'returned' "$WORK/out" && { echo "FAIL: the forbidden call returned"; failures=1; }
[ "$(cat "$WORK/err")" = "seasonal-clock-daemon: internal failure: forbidden system call 41" ] ||
  { echo "FAIL: message '$(cat "$WORK/err")'"; failures=1; }
[ "$(cat "$WORK/probe-record" 2>/dev/null)" = "a record" ] || { echo "FAIL: the record was not written"; failures=1; }
exit $failures
