# shellcheck shell=bash
# The order of the daemon's start, as strace sees its calls: it is confined
# (no_new_privs, Landlock, its system-call filter) before it reads any
# input: no zone file, no /etc/localtime, no boot's id and no step record is
# opened (or a link of them read) before the filter is in place, and each is
# read after it. A descriptor its starter left open (here 9) is closed
# first. The daemon runs in the test's world (test_world.sh) as nobody.
source "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || { echo "strace is missing: skipped"; exit 77; }

state=$WORK/state
daemons_own "$state"
cat >"$state/step-record" <<'RECORD'
seasonal-clock-daemon step record 2
rule 3,-1,0,7200,10,-1,0,10800,3600
made end 2001-10-28 03:00:00 shift -3600
RECORD
chown nobody: "$state/step-record"
trace=$WORK/trace
# shellcheck disable=SC2094 # fd 9 is only held open, never read or written here
# (A sanitizer build's leak check cannot run under strace: it traces too.)
ASAN_OPTIONS=detect_leaks=0 STATE_DIRECTORY=$state TZ=Test/Berlin strace -f -qq -o "$trace" "$DAEMON" 9>"$WORK/inherited" \
  >"$WORK/out" 2>"$WORK/err" &
tracer=$!
daemon=
for _ in $(seq 100); do
  daemon=$(pgrep -P "$tracer" | head -n 1)
  [ -n "$daemon" ] && grep -q '^started: ' "$WORK/err" && break
  sleep 0.1
done
cases=$((cases + 1))
[ -n "$daemon" ] && grep -q '^started: ' "$WORK/err" || fail "the daemon did not start: $(cat "$WORK/err")"
cases=$((cases + 1))
for fd in /proc/"$daemon"/fd/*; do
  [ "$(readlink "$fd")" = "$WORK/inherited" ] && fail "the inherited descriptor ${fd##*/} is still open"
done
pkill -TERM -P "$tracer" 2>/dev/null
wait "$tracer" 2>/dev/null

# first LINE_PATTERN: the number of the first line of the trace that matches.
first() { grep -nE -- "$1" "$trace" | head -n 1 | cut -d: -f1; }
filter=$(first 'prctl\(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, \{len=[0-9]+, filter=0x[0-9a-f]+\}\) += 0')
landlock=$(first 'landlock_restrict_self\(.*\) += 0')
no_new_privs=$(first 'prctl\(PR_SET_NO_NEW_PRIVS, 1')
closed=$(first 'close_range\(3, ')
cases=$((cases + 1))
[ -n "$filter" ] && [ -n "$no_new_privs" ] && [ -n "$closed" ] ||
  fail "no filter, no_new_privs or close_range in the trace: $(grep -cE 'seccomp|prctl|close_range' "$trace") lines"
[ -n "$landlock" ] || echo "no Landlock on this kernel: its order is not looked at"
# An open of the file (not one with O_PATH, which only names it for
# Landlock), or a reading of its link.
opened() { echo "(openat2?\(|readlink(at)?\()[^\"]*\"$1\""; }
for input in "zone file|$(opened "[^\"]*Test/Berlin")" "/etc/localtime|$(opened /etc/localtime)" \
  "boot's id|$(opened /proc/sys/kernel/random/boot_id)" "step record|$(opened step-record)"; do
  IFS='|' read -r name pattern <<<"$input"
  cases=$((cases + 1))
  reads=$(grep -nE -- "$pattern" "$trace" | grep -v 'O_PATH' | cut -d: -f1)
  [ -n "$reads" ] || { fail "the $name is never read: $(grep -c . "$trace") lines of trace"; continue; }
  for line in $reads; do
    for before in "close_range ${closed:-}" "no_new_privs ${no_new_privs:-}" "Landlock ${landlock:-}" \
      "filter ${filter:-}"; do
      read -r what at <<<"$before"
      [ -z "$at" ] && continue
      [ "$line" -gt "$at" ] || fail "the $name is read (line $line: $(sed -n "${line}p" "$trace")) before the $what (line $at)"
    done
  done
done

# TZDIR names what Landlock leaves readable: only a directory of root's,
# named by an absolute path, that is not / or the kernel's.
mkdir -p "$WORK/users-zones"
chown nobody: "$WORK/users-zones"
ln -s / "$WORK/root-link"
for refused in "/|it is the root of the file system" "$WORK/root-link|it is the root of the file system" \
  "/proc|it lies in /proc, /sys or /dev" "/sys/kernel|it lies in /proc, /sys or /dev" \
  "/dev|it lies in /proc, /sys or /dev" "zoneinfo|it is not an absolute path" \
  "$WORK/users-zones|it is not owned by root" "$WORK/none|it cannot be found" \
  "$state/step-record|it is not a directory"; do
  IFS='|' read -r tzdir why <<<"$refused"
  run_case "TZDIR=$tzdir" 2 "^seasonal-clock-daemon: TZDIR=$tzdir cannot be the zoneinfo directory: $why" \
    env STATE_DIRECTORY="$state" TZDIR="$tzdir" "${SAFE_DAEMON[@]}" Test/Berlin
done

finish
