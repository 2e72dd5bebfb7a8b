# shellcheck shell=bash
# Shared by the process tests: the test's own world (test_world.sh), case
# bookkeeping and a daemon without the right to set the clock.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/test_world.sh"
DAEMON=$1
# shellcheck disable=SC2034 # the scripts that source this file use it
PLAN=$2
failures=0
cases=0
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Started as root, the daemon becomes its user (SCD_USER below), which
# must reach the zones and state directories made here.
chmod 0755 "$WORK"

# The daemon with CAP_SYS_TIME gone from every capability set: it ends at
# start with status 11. Started as root, as here, the daemon becomes the
# user nobody (SCD_USER), as it would become its own. An array, so that env
# and timeout can run it: env -u TZ "${SAFE_DAEMON[@]}" RULE.
export SCD_USER=nobody
# shellcheck disable=SC2034 # the scripts that source this file use it
SAFE_DAEMON=(setpriv --bounding-set=-sys_time --inh-caps=-all --ambient-caps=-all -- "$DAEMON")

# daemons_own DIR...: directories of the daemon's user alone (nobody's, mode
# 0700): the daemon uses only a state directory that is its own.
daemons_own() { mkdir -p "$@" && chown nobody: "$@" && chmod 0700 "$@"; }

status_field() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status" 2>/dev/null; }

# asleep PID [PROGRAM]: waits up to 20 s for the process to run PROGRAM (the
# daemon by default: past the execs of subshells, env and setpriv) and to be
# asleep: in state S, and still there without a wakeup half a second later
# (a start-up call that blocks for a moment is no sleep); 1 at once when it
# ends first (a zombie, or gone).
asleep() {
  local exe switches
  exe=$(readlink -f "${2:-$DAEMON}")
  for _ in $(seq 200); do
    case $(status_field "$1" State) in
      S)
        if [ "$(readlink "/proc/$1/exe")" = "$exe" ]; then
          switches=$(status_field "$1" voluntary_ctxt_switches)
          sleep 0.5
          [ "$(status_field "$1" State)" = S ] && [ "$(status_field "$1" voluntary_ctxt_switches)" = "$switches" ] &&
            return 0
        fi
        ;;
      Z | "") return 1 ;;
    esac
    sleep 0.1
  done
  return 1
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run_case NAME EXPECTED_STATUS STDERR_PATTERN COMMAND...: stdout must be
# empty, and the last line of stderr, the end message, match the pattern;
# the lines before it can only be log lines (standard error is the log
# where no journal or syslog takes it), never a second end message. Each
# case writes into a folder of its own, so nothing an earlier case started
# can reach its files.
run_case() {
  local name=$1 expected=$2 pattern=$3
  shift 3
  cases=$((cases + 1))
  local dir="$WORK/case-$cases"
  mkdir -p "$dir" || { fail "$name: cannot make its work folder $dir"; return; }
  "$@" >"$dir/out" 2>"$dir/err"
  local status=$?
  [ "$status" -eq "$expected" ] || fail "$name: status $status, expected $expected ($(head -c 300 "$dir/err"))"
  [ -s "$dir/out" ] && fail "$name: wrote to standard output: $(head -c 200 "$dir/out")"
  [ "$(grep -c '^seasonal-clock-[a-z]*: ' "$dir/err")" -eq 1 ] ||
    fail "$name: not one end message: $(head -c 300 "$dir/err")"
  tail -n 1 "$dir/err" | grep -qE -- "$pattern" || fail "$name: message '$(cat "$dir/err")' does not match '$pattern'"
}

finish() {
  echo "$((cases - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}

command -v setpriv >/dev/null || { echo "setpriv (util-linux) is missing: skipped"; exit 77; }
