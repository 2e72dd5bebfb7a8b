# shellcheck shell=bash
# The state directory and its record, as the daemon takes them at start:
# 1. only a directory of its own: one that others may write (0777, 1777),
#    another user's, one locked by another user: status 13 and what was
#    found; started as root, it gives away only the package's directory or
#    an empty one under directories that only root may write, and never one
#    holding files, nor one reached through a link;
# 2. a record of this boot, with this boot's id and offset (anyone may read
#    both), for the rule's own transition months ahead of the clock or months
#    past: set aside and reported, no step attempted, the daemon asleep.
# The daemon runs in the test's world (test_world.sh), and becomes nobody.
source "$(dirname "$0")/lib.sh"

# A place under directories that only root may write (/tmp is anyone's), in
# this test's own mounts.
ROOTS=/mnt
mount -t tmpfs -o mode=0755,size=1m none "$ROOTS" ||
  { echo "cannot mount a tmpfs on $ROOTS here: skipped"; exit 77; }
# The package's directory, made in a /var/lib of this test's own.
PACKAGE=/var/lib/seasonal-clock-daemon
mount -t tmpfs -o mode=0755,size=1m none /var/lib && mkdir "$PACKAGE" ||
  { echo "cannot mount a tmpfs on /var/lib here: skipped"; exit 77; }
nobody_uid=$(id -u nobody)

# Transitions on the 1st of the months three and five months from now.
month=$((10#$(date -u +%m)))
rule="AAA0BBB,$(((month + 2) % 12 + 1)),0,1,7200,$(((month + 4) % 12 + 1)),0,1,7200,3600"
items=${rule#AAA0BBB,}

owner_mode() { stat -c '%u %a' "$1"; }

# 1. Refused with 13, and never given away.
for shape in "0777 others" "1777 others" "0700 another-user" "0755 root-chain"; do
  read -r mode who <<<"$shape"
  directory=$ROOTS/state-$mode-$who
  case $who in
    others) mkdir -p "$directory" && chown nobody: "$directory" && chmod "$mode" "$directory" ;;
    another-user) mkdir -p "$directory" && chown 1234:1234 "$directory" && chmod "$mode" "$directory" ;;
    root-chain) mkdir -p "$directory" && touch "$directory/step-record" && chmod "$mode" "$directory" ;;
  esac
  before=$(owner_mode "$directory")
  case $who in
    others) found="is writable by others than the daemon, who could forge its step record: it is uid $nobody_uid's with mode $mode" ;;
    another-user) found="is not the daemon's own: it is uid 1234's with mode $mode" ;;
    root-chain) found="is not the daemon's own: it is uid 0's with mode $mode" ;;
  esac
  run_case "a state directory $mode of $who" 13 \
    "^seasonal-clock-daemon: the state directory $directory $found, and the daemon runs as uid $nobody_uid; make it the daemon's alone: chown $nobody_uid $directory && chmod 0700 $directory$" \
    env STATE_DIRECTORY="$directory" "${SAFE_DAEMON[@]}" "$rule"
  [ "$(owner_mode "$directory")" = "$before" ] || fail "$directory changed from $before to $(owner_mode "$directory")"
done

# Given away as root: the package's directory (its files kept), and an empty
# one under root's directories; never one holding files, one under /tmp, or
# one reached through a link (its target keeps its owner).
mkdir -p "$ROOTS/empty" "$ROOTS/holding" "$ROOTS/real/state" "$WORK/under-tmp"
touch "$PACKAGE/step-record" "$ROOTS/holding/a-file"
ln -s "$ROOTS/real" "$ROOTS/link"
ln -s "$ROOTS/real/state" "$ROOTS/last-link"
for given in "$PACKAGE yes" "$ROOTS/empty yes" "$ROOTS/holding no" "$WORK/under-tmp no" "$ROOTS/link/state no" \
  "$ROOTS/last-link no"; do
  read -r directory expected <<<"$given"
  cases=$((cases + 1))
  env STATE_DIRECTORY="$directory" "${SAFE_DAEMON[@]}" "$rule" >"$WORK/given.out" 2>"$WORK/given.err"
  status=$?
  if [ "$expected" = yes ]; then
    [ "$(owner_mode "$directory")" = "$nobody_uid 700" ] || fail "$directory not given away: $(owner_mode "$directory")"
    [ "$status" -eq 11 ] || fail "$directory: status $status, expected 11 (no CAP_SYS_TIME): $(cat "$WORK/given.err")"
  else
    [ "$(stat -L -c %u "$directory")" = 0 ] || fail "$directory was given away: $(stat -L -c '%u %a' "$directory")"
    [ "$status" -eq 13 ] || fail "$directory: status $status, expected 13: $(cat "$WORK/given.err")"
  fi
done
[ -e "$PACKAGE/step-record" ] || fail "the package's directory lost its record"
[ "$(stat -c %u "$ROOTS/holding/a-file")" = 0 ] || fail "a file of root's was given away"

# Locked by another user: said so.
locked=$ROOTS/locked
mkdir -p "$locked" && chown nobody: "$locked" && chmod 0755 "$locked"
# flock holds the lock itself (-o: its command does not), so that its end ends the lock.
setpriv --reuid=1234 --regid=1234 --clear-groups flock -o "$locked" sleep 30 &
locker=$!
inode=$(stat -c %i "$locked")
for _ in $(seq 50); do grep -qE "FLOCK .*:$inode " /proc/locks 2>/dev/null && break; sleep 0.1; done
run_case "a state directory locked by another user" 13 \
  "^seasonal-clock-daemon: the state directory $locked is locked by process [0-9]+ of uid 1234, not by a seasonal-clock-daemon of this user \\(uid $nobody_uid\\)" \
  env STATE_DIRECTORY="$locked" "${SAFE_DAEMON[@]}" "$rule"
kill "$locker" 2>/dev/null
wait "$locker" 2>/dev/null

# 2. Forged records of this boot: the rule's own transition three months
# ahead, and one seven months past, with this boot's id and this offset.
boot=$(cat /proc/sys/kernel/random/boot_id)
offset=$(python3 -c 'import time
d = time.clock_gettime_ns(time.CLOCK_REALTIME) - time.clock_gettime_ns(time.CLOCK_BOOTTIME)
print(f"{d // 10**9}.{d % 10**9:09d}")')
# transition FROM: "start|end DATE TIME" of the first pass from FROM.
transition() { "$PLAN" --count 1 --from "$1" "$rule" | awk '$4 == "->" {print $6, $2, $3}'; }
ahead=$(transition now)
past=$(transition "$(date -u -d '10 months ago' '+%Y-%m-%d %H:%M:%S')")
for forged in "ahead|$ahead|before that step could be made" "past|$past|more than a day after that step"; do
  IFS='|' read -r name step why <<<"$forged"
  read -r kind date time <<<"$step"
  shift_by=3600
  [ "$kind" = end ] && shift_by=-3600
  cases=$((cases + 1))
  state=$WORK/forged-$name
  daemons_own "$state"
  record="seasonal-clock-daemon step record 2
rule $items
under way $kind $date $time shift $shift_by boot $boot offset $offset"
  printf '%s\n' "$record" >"$state/step-record"
  chown nobody: "$state/step-record"
  strace -f -qq -e trace=clock_adjtime,clock_settime -o "$WORK/forged-$name.calls" \
    env ASAN_OPTIONS=detect_leaks=0 STATE_DIRECTORY="$state" "$DAEMON" "$rule" >"$WORK/forged-$name.out" \
    2>"$WORK/forged-$name.err" &
  pid=$!
  for _ in $(seq 100); do grep -q '^started: ' "$WORK/forged-$name.err" && break; sleep 0.1; done
  sleep 0.3
  pkill -TERM -P "$pid" 2>/dev/null  # the daemon, strace's child; strace ends with it
  wait "$pid" 2>/dev/null
  err=$(cat "$WORK/forged-$name.err")
  grep -qF "step record set aside: the record in $state was under way for the $kind at $date $time while the clock reads" \
    <<<"$err" && grep -qF ", $why; it is kept as step-record.set-aside and no step is trusted to it" <<<"$err" ||
    fail "the record $name: not set aside: $err"
  grep -q '^started: ' <<<"$err" || fail "the record $name: the daemon did not start: $err"
  grep -qE 'step resumed|step completed|cannot set the clock' <<<"$err" && fail "the record $name was acted on: $err"
  grep -qE 'clock_(adjtime|settime)' "$WORK/forged-$name.calls" &&
    fail "the record $name: a step attempted: $(cat "$WORK/forged-$name.calls")"
  [ "$(cat "$state/step-record.set-aside" 2>/dev/null)" = "$record" ] || fail "the record $name is not kept aside"
  if [ "$name" = past ]; then
    grep -qF "transition in doubt: the $kind at $date $time has passed, and the record set aside cannot say whether it was made" \
      <<<"$err" || fail "the record past: not reported in doubt: $err"
  fi
done

finish
