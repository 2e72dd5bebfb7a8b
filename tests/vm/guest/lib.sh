# Shared by the scenarios inside the test machine (source it): the programs,
# the clock, the daemon's process and log, and the checks. Every check ends in
# one line that the host reads:
#   SCD-RESULT PASS|FAIL SCENARIO: what was seen
# and measurements in
#   SCD-FIGURE SCENARIO name=value ...
# The kernel clock is local wall time here, as the daemon expects. The
# machine is set up as a user's would be for that: /etc/localtime is UTC and
# the zone files are under /usr/share/zoneinfo. The scenarios' own date and
# hwclock read the clock as it stands (TZ=UTC0), whatever /etc/localtime a
# scenario puts in place for a while.
export TZ=UTC0

DAEMON=/bin/seasonal-clock-daemon
WATCH=/bin/scd-clock-watch
AS_NOBODY=/bin/scd-run-as-nobody
RTC_OFFSET=/bin/scd-rtc-offset
# The clock read and set with a 64-bit time_t, on the ARM machines only
# (tests/vm-arm): busybox armhf has a 32-bit one.
GUEST_CLOCK=/bin/scd-guest-clock
DEFAULT_RULE_FIELDS=4,1,0,3600,10,-1,0,7200,3600
SCENARIOS=0
# The accelerator the machine runs under (scd.accel= on the kernel command
# line): kvm, or tcg for software emulation.
ACCEL=$(sed -n 's/.*scd\.accel=\([a-z]*\).*/\1/p' /proc/cmdline)
# A step comes at its instant, never before it; how late it may come after
# it: the wakeup on a loaded machine, slower under software emulation.
case $ACCEL in
  kvm) INSTANT_TOLERANCE_S=0.100 ;;
  *) INSTANT_TOLERANCE_S=0.500 ;;
esac
# The number of socket(2), which the daemon's filter forbids, as its trap
# names it on this architecture.
case $(uname -m) in
  aarch64) SOCKET_CALL=198 ;;
  armv7l) SOCKET_CALL=281 ;;
  *) SOCKET_CALL=41 ;;
esac
# The environment variable that lets the daemon move a clock although
# /etc/localtime keeps an offset from UTC.
KEEPS_LOCAL_TIME_VARIABLE=SCD_CLOCK_KEEPS_LOCAL_TIME
# How far a step's size may be from the shift: the kernel adds the shift in
# one call (ADJ_SETOFFSET), so what is left is the watch's own sampling.
SIZE_TOLERANCE_NS=50000

result() {  # result PASS|FAIL SCENARIO TEXT
  echo "SCD-RESULT $1 $2: $3"
}

# pass_if SCENARIO TEXT COMMAND...: PASS when COMMAND succeeds, else FAIL.
pass_if() {
  local name=$1 text=$2
  shift 2
  if "$@"; then result PASS "$name" "$text"; else result FAIL "$name" "not so: $text"; fi
}

# epoch_of TEXT: the seconds of a date and time, or of @SECONDS as they are
# (past January 2038 busybox armhf cannot say them).
epoch_of() { case $1 in @*) echo "${1#@}" ;; *) date -d "$1" +%s ;; esac; }

set_clock() { date -s "$1" >/dev/null; }

# move_clock SECONDS: sets the clock that many whole seconds away from its
# reading (the fraction of the second goes).
move_clock() { date -s "@$(($(date +%s) + $1))" >/dev/null; }

uptime_ms() { awk '{ printf "%d", $1 * 1000 }' /proc/uptime; }

# wait_until SECONDS COMMAND...: 0 as soon as COMMAND succeeds, tried every
# tenth of a second; 1 when it still fails after SECONDS of tries.
wait_until() {
  local tenths=$(($1 * 10))
  shift
  until "$@"; do
    [ "$tenths" -gt 0 ] || return 1
    tenths=$((tenths - 1))
    sleep 0.1
  done
}

proc_field() {  # proc_field PID FIELD: the first word after "FIELD:" in /proc/PID/status
  awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status" 2>/dev/null
}

alive() { kill -0 "$1" 2>/dev/null; }

sleeping() { [ "$(proc_field "$1" State)" = S ]; }

stopped() { [ "$(proc_field "$1" State)" = T ]; }

# ended PID: the process is gone or a zombie (which kill -0 still finds).
ended() { case $(proc_field "$1" State) in '' | Z) return 0 ;; esac; return 1; }

stop_daemon() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

# start_logged NAME ARG...: runs `env -i ARG...` in the background with
# JOURNAL_STREAM naming /tmp/NAME.log, its standard error, as the journal's
# stream is named: the daemon writes its log lines there. Sets DAEMON_PID.
start_logged() {
  local log=/tmp/$1.log
  shift
  : >"$log"
  # shellcheck disable=SC2094 # the log's identity, read before the daemon writes it
  env -i JOURNAL_STREAM="$(stat -c %d:%i "$log")" "$@" 2>>"$log" &
  DAEMON_PID=$!
}

# watched_start NAME SET_TEXT SECONDS ARG...: sets the clock to SET_TEXT
# (unless it is empty), then starts the daemon logged (start_logged NAME
# ARG...) while the clock is watched for SECONDS into /tmp/NAME.watch, and
# returns when the watch ends. DAEMON_PID is the daemon's.
watched_start() {
  local name=$1 set_text=$2 seconds=$3 watch_pid
  shift 3
  [ -n "$set_text" ] && set_clock "$set_text"
  $WATCH "$seconds" >"/tmp/$name.watch" &
  watch_pid=$!
  start_logged "$name" "$@"
  wait "$watch_pid"
}

log_has() { grep -q -- "$2" "/tmp/$1.log"; }  # log_has NAME TEXT

log_text() { tr '\n' ';' <"/tmp/$1.log"; }  # log_text NAME: the log on one line

# log_steps NAME: how many steps the daemon's log tells (made or not
# reaching the RTC alike). A step in the same sample as a setting of the
# clock shows in no watch as a step of its own; it shows here.
log_steps() { grep -c -e '^<[46]>step: ' "/tmp/$1.log"; }

# until_asleep NAME PID: waits until the daemon started by start_logged NAME
# has logged its start and sleeps; FAIL and 1 when it does not within 5 s.
until_asleep() {
  if wait_until 5 log_has "$1" 'started:' && wait_until 5 sleeping "$2"; then return 0; fi
  result FAIL "$1" "the daemon did not start and fall asleep within 5 s: state '$(proc_field "$2" State)', log: $(log_text "$1")"
  return 1
}

# daemons_own DIR...: directories of the daemon's user alone (mode 0700):
# the daemon uses only a state directory that is its own, and gives away
# none under /tmp, which anyone may write.
daemons_own() { mkdir -p "$@" && chown seasonal-clock-daemon: "$@" && chmod 0700 "$@"; }

# make_state_directory NAME: an empty state directory /tmp/state-NAME.
make_state_directory() { rm -rf "/tmp/state-$1" && daemons_own "/tmp/state-$1"; }

# write_record DIRECTORY RULE_FIELDS MADE [FORMAT]: a step record as the
# daemon writes it, of the first format unless FORMAT says 2 (MADE then ends
# in " shift SECONDS").
write_record() {
  printf 'seasonal-clock-daemon step record %s\nrule %s\nmade %s\n' "${4:-1}" "$2" "$3" >"$1/step-record"
}

# record_says DIRECTORY MADE: the record says that step was made (a record
# of the first format has no shift after it).
record_says() { grep -qxE "made $2( shift -?[0-9]+)?" "$1/step-record" 2>/dev/null; }

# record_holds DIRECTORY STEP: the record says that step is under way or made.
record_holds() { grep -qE "^(under way|made) $2 shift -?[0-9]+( |\$)" "$1/step-record" 2>/dev/null; }

# Prints "SIZE_ERROR_NS INSTANT_ERROR_S WINDOW_NS SIZE_NS" for each step line.
step_figures() {  # step_figures WATCH_FILE SHIFT_SECONDS TRANSITION_EPOCH
  awk -v shift="$2" -v at="$3" '
    /^step / {
      for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
      printf "%d %.6f %d %s\n", v["size_ns"] - shift * 1e9, v["before"] - at, v["window_ns"], v["size_ns"]
    }' "$1"
}

steps_in() { grep -c '^step ' "$1"; }

# steps_of shift|other WATCH_FILE SHIFT: the steps of the shift, either way
# (within a second), which are the daemon's; or the others, the scenario's
# own settings.
steps_of() {
  awk -v which="$1" -v s="$3" '/^step / { split($2, kv, "="); d = kv[2] / 1e9 - s; e = d + 2 * s
    is_shift = (d < 1 && d > -1) || (e < 1 && e > -1)
    if (is_shift == (which == "shift")) print }' "$2"
}

# check_one_step SCENARIO WATCH_FILE SHIFT TRANSITION_TEXT [SECONDS]: one
# step of SHIFT seconds at the instant TRANSITION_TEXT: never before it (the
# watch's first sample after the step, on the clock before the step, reads
# the instant or later) and at most INSTANT_TOLERANCE_S after it (its last
# sample before the step). With SECONDS the step is no transition's own (a
# catch-up at start): it comes within SECONDS after TRANSITION_TEXT.
check_one_step() {
  local name=$1 file=$2 shift_s=$3 at_text=$4 late=${5:-$INSTANT_TOLERANCE_S} key=instant_error_s count figures
  count=$(steps_in "$file")
  if [ "$count" -ne 1 ]; then
    result FAIL "$name" "expected one step of ${shift_s} s at $at_text, saw $count: $(tr '\n' ';' <"$file")"
    return 1
  fi
  [ -n "${5:-}" ] && key=since_setting_s
  figures=$(step_figures "$file" "$shift_s" "$(epoch_of "$at_text")")
  set -- $figures
  # The step lies between the samples: after the last one before it
  # (instant_error_s) and before the first one after it (instant_after_s).
  echo "SCD-FIGURE $name step_size_ns=$4 size_error_ns=$1 $key=$2 watch_window_ns=$3" \
    "$(awk -v k="$key" -v ie="$2" -v w="$3" 'BEGIN { if (k == "instant_error_s") printf "instant_after_s=%.6f", ie + w / 1e9 }')"
  if awk -v se="$1" -v ie="$2" -v w="$3" -v st="$SIZE_TOLERANCE_NS" -v late="$late" \
       'BEGIN { exit !((se < 0 ? -se : se) <= st && ie + w / 1e9 >= 0 && ie <= late) }'; then
    result PASS "$name" "one step of $4 ns (shift ${shift_s} s, off by $1 ns) at $at_text $2 s (sampled every $3 ns)"
  else
    result FAIL "$name" "step of $4 ns at $at_text $2 s (sampled every $3 ns): off by more than ${SIZE_TOLERANCE_NS} ns, before the instant, or more than ${late} s after it"
    return 1
  fi
}

check_no_step() {  # check_no_step SCENARIO WATCH_FILE WHAT
  local count
  count=$(steps_in "$2")
  if [ "$count" -eq 0 ]; then
    result PASS "$1" "$3: the clock did not move"
  else
    result FAIL "$1" "$3: the clock moved: $(grep '^step ' "$2" | tr '\n' ';')"
  fi
}

# check_ends_at_once SCENARIO STATUS TEXT COMMAND...: COMMAND ends within 3 s
# with STATUS and one line on standard error that holds TEXT. One that does
# not end is killed after 10 s (status 137).
check_ends_at_once() {
  local name=$1 expected=$2 text=$3 started status elapsed lines
  shift 3
  started=$(uptime_ms)
  timeout -s KILL 10 "$@" 2>"/tmp/$name.err"
  status=$?
  elapsed=$(( $(uptime_ms) - started ))
  lines=$(wc -l <"/tmp/$name.err")
  echo "SCD-FIGURE $name status=$status elapsed_ms=$elapsed message=$(cat "/tmp/$name.err")"
  if [ "$status" -eq "$expected" ] && [ "$elapsed" -lt 3000 ] && [ "$lines" -eq 1 ] && grep -q -- "$text" "/tmp/$name.err"; then
    result PASS "$name" "status $status after $elapsed ms: $(cat "/tmp/$name.err")"
  else
    result FAIL "$name" "status $status (expected $expected) after $elapsed ms, $lines lines: $(cat "/tmp/$name.err")"
  fi
}

# After its shift the daemon pauses a whole day: it must be alive, asleep,
# with no warning or failure in its log (start_logged LOG_NAME), and confined
# as it confines itself once started (as root here).
check_pausing() {  # check_pausing SCENARIO PID LOG_NAME
  local state
  state=$(proc_field "$2" State)
  if alive "$2" && [ "$state" = S ] && ! grep -q '^<[0-4]>' "/tmp/$3.log"; then
    result PASS "$1" "daemon pausing after the shift (state $state), no warning in its log"
  else
    result FAIL "$1" "daemon not pausing quietly: state '${state:-gone}', log: $(log_text "$3")"
  fi
  check_confined "$1" "$2"
}

# The line a daemon ends with when its system-call filter traps a call.
TRAP_TEXT='forbidden system call'

# check_after_step SCENARIO PID [LOG_NAME]: the daemon logged its step (in
# /tmp/LOG_NAME.log, by default SCENARIO's), and 3 s after that line it is
# alive, asleep, confined, and its log holds no trapped system call.
check_after_step() {
  local name=$1 pid=$2 log=${3:-$1} logged state status
  if ! wait_until 5 log_has "$log" '^<[46]>step: '; then
    alive "$pid" || { wait "$pid"; status=$?; }
    result FAIL "$name" "no step line in the log within 5 s: status ${status:-running}, log: $(log_text "$log")"
    return 1
  fi
  logged=$(uptime_ms)
  while [ "$(uptime_ms)" -lt $((logged + 3000)) ]; do sleep 0.1; done
  state=$(proc_field "$pid" State)
  if alive "$pid" && [ "$state" = S ] && ! log_has "$log" "$TRAP_TEXT"; then
    result PASS "$name" "alive and asleep 3 s after its step line (state $state), no trapped call: $(grep '^<[46]>step: ' "/tmp/$log.log")"
  else
    alive "$pid" || { wait "$pid"; status=$?; }
    result FAIL "$name" "3 s after its step line: state '${state:-gone}', status ${status:-running}, log: $(log_text "$log")"
  fi
  check_confined "$name" "$pid"
}

# check_stepped SCENARIO PID [LOG_NAME]: check_after_step, the step line says
# the RTC was written, the RTC reads the clock, and hwclock reads the RTC
# beside the daemon (rtc.sh).
check_stepped() {
  local log=${3:-$1}
  check_after_step "$@" || return 1
  pass_if "$1" "the step line says the RTC was written" log_has "$log" '^<6>step: .*; RTC written$'
  check_rtc_follows_clock "$1"
  check_hwclock "$1"
}

# The uid of the daemon's user (machine.sh writes /etc/passwd).
DAEMON_UID=$(awk -F: '$1 == "seasonal-clock-daemon" { print $3 }' /etc/passwd)

# check_confined SCENARIO PID: started as root, it runs as its user (real,
# effective, saved and file system uid), with only CAP_SYS_TIME, no new
# privileges, its own system-call filter.
check_confined() {
  local figures
  figures="Uid=$(awk '$1 == "Uid:" { print $2 "," $3 "," $4 "," $5 }' "/proc/$2/status" 2>/dev/null) CapEff=$(proc_field "$2" CapEff) CapPrm=$(proc_field "$2" CapPrm) NoNewPrivs=$(proc_field "$2" NoNewPrivs) Seccomp=$(proc_field "$2" Seccomp)"
  echo "SCD-FIGURE $1 confinement $figures"
  if [ -n "$DAEMON_UID" ] && [ "$DAEMON_UID" != 0 ] &&
     [ "$figures" = "Uid=$DAEMON_UID,$DAEMON_UID,$DAEMON_UID,$DAEMON_UID CapEff=0000000002000000 CapPrm=0000000002000000 NoNewPrivs=1 Seccomp=2" ]; then
    result PASS "$1" "confined: $figures"
  else
    result FAIL "$1" "not confined as it should be: $figures"
  fi
}

# check_asleep SCENARIO PID WHAT: the daemon is alive and asleep. Else its
# status and, when it has one, its log.
check_asleep() {
  local state status
  state=$(proc_field "$2" State)
  if alive "$2" && [ "$state" = S ]; then
    result PASS "$1" "$3: daemon alive and asleep (state $state)"
  else
    alive "$2" || { wait "$2"; status=$?; }
    result FAIL "$1" "$3: daemon not asleep: state '${state:-gone}', status ${status:-none}, log: $(log_text "$1" 2>/dev/null)"
  fi
}

. /guest/rtc.sh
