# Shared by the process tests: case bookkeeping and a daemon without the
# right to set the clock.
set -u
DAEMON=$1
PLAN=$2
failures=0
cases=0
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The daemon with CAP_SYS_TIME gone from every capability set: even as root
# it cannot move this machine's clock. An array, so that env and timeout can
# run it: env -u TZ "${SAFE_DAEMON[@]}" RULE.
SAFE_DAEMON=(setpriv --bounding-set=-sys_time --inh-caps=-all --ambient-caps=-all -- "$DAEMON")

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run_case NAME EXPECTED_STATUS STDERR_PATTERN COMMAND...: stdout must be
# empty, and the last line of stderr, the end message, match the pattern;
# the lines before it can only be log lines (standard error is the log
# where no journal or syslog takes it), never a second end message.
run_case() {
  local name=$1 expected=$2 pattern=$3
  shift 3
  cases=$((cases + 1))
  "$@" >"$WORK/out" 2>"$WORK/err"
  local status=$?
  [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected ($(head -c 300 "$WORK/err"))"
  [ -s "$WORK/out" ] && fail "$name: wrote to standard output: $(head -c 200 "$WORK/out")"
  [ "$(grep -c '^seasonal-clock-[a-z]*: ' "$WORK/err")" -eq 1 ] ||
    fail "$name: not one end message: $(head -c 300 "$WORK/err")"
  tail -n 1 "$WORK/err" | grep -qE -- "$pattern" || fail "$name: message '$(cat "$WORK/err")' does not match '$pattern'"
}

finish() {
  echo "$((cases - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}

command -v setpriv >/dev/null || { echo "setpriv (util-linux) is missing: skipped"; exit 77; }
