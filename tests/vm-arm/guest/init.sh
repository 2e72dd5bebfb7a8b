#!/bin/busybox sh
# shellcheck shell=dash disable=SC2016 # "sh -c '...' - ARG": the inner shell expands its own arguments
# PID 1 of the ARM test machine's first boot: the static programs run on the
# target's own kernel, the RTC reads, and the confined daemon makes a step
# of the guest's clock (past January 2038) and sleeps on. The guest's clock
# is its own, not the host's. Every check ends in one line the host reads:
#   SCD-RESULT PASS|FAIL CHECK: what was seen
# and measurements in SCD-FIGURE lines. On armhf busybox has a 32-bit
# time_t: past January 2038 its date cannot read or set the clock and its
# stat of a file fails (EOVERFLOW), so the checks read the clock with
# scd-guest-clock and look at files without stat.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
# The root of an initramfs is the kernel's tmpfs, which anyone may write
# (1777); a machine's root is root's alone, as the daemon, started as root,
# wants every directory above the state directory it gives away.
chmod 0755 /
# What the package's udev rule does: the RTC to the daemon's group, which
# the daemon, started as root, runs in.
[ -c /dev/rtc0 ] && chgrp seasonal-clock-daemon /dev/rtc0 && chmod 0660 /dev/rtc0
mkdir -p /tmp && mount -t tmpfs tmpfs /tmp
exec </dev/console >/dev/console 2>&1

DAEMON=/bin/seasonal-clock-daemon
PLAN=/bin/seasonal-clock-plan
CLOCK=/bin/scd-guest-clock
# 2038-03-28 01:59:57 and 03:00:00 on the local calendar, as the clock
# counts them (seconds since 1970-01-01 00:00:00 local): Test/Berlin's
# daylight time starts at 02:00 that day, past 2038-01-19 03:14:07.
BEFORE_START=2153354397
AFTER_START=2153358000

echo "SCD-BEGIN kernel=$(uname -r) machine=$(uname -m) uptime_s=$(cut -d' ' -f1 /proc/uptime)"

result() { echo "SCD-RESULT $1 $2: $3"; }
pass_if() {  # pass_if CHECK TEXT COMMAND...
  local name=$1 text=$2
  shift 2
  if "$@"; then result PASS "$name" "$text"; else result FAIL "$name" "not so: $text"; fi
}
seconds_now() { "$CLOCK" | cut -d. -f1; }
# wait_until SECONDS COMMAND...: 0 as soon as COMMAND succeeds (tried every
# tenth of a second), 1 when it still fails after SECONDS.
wait_until() {
  local tenths=$(($1 * 10))
  shift
  until "$@"; do
    [ "$tenths" -gt 0 ] || return 1
    tenths=$((tenths - 1))
    sleep 0.1
  done
}
proc_field() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status" 2>/dev/null; }

version=$("$DAEMON" --version 2>&1)
pass_if version "the daemon runs and says '$version'" test -n "$version"

plan=$("$PLAN" --from "2038-03-28 00:00:00" --count 1 Test/Berlin 2>&1)
pass_if plan "the plan tool names 2038-03-28 02:00:00 -> 03:00:00 for Test/Berlin" \
  sh -c 'echo "$1" | grep -q "2038-03-28 02:00:00 -> 03:00:00"' - "$plan"
echo "$plan" | sed 's/^/SCD-PLAN /'

rtc_name=$(cat /sys/class/rtc/rtc0/name 2>/dev/null)
rtc_seconds=$(cat /sys/class/rtc/rtc0/since_epoch 2>/dev/null)
clock_seconds=$(seconds_now)
pass_if rtc "/dev/rtc0 is the PL031 ($rtc_name) and reads $rtc_seconds, the clock $clock_seconds" \
  sh -c '[ -c /dev/rtc0 ] && [ -n "$1" ] && [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]' - \
  "$rtc_seconds" "$clock_seconds"

# The step: the clock at 01:59:57, the daemon with the zone-name rule, the
# clock one hour on at 02:00:00.
# (Made now: on armhf, busybox's mkdir -p cannot stat /tmp once it is
# changed past 2038.)
# The daemon's user's alone: the daemon takes only a state directory of its own.
mkdir -p /tmp/state /tmp/state-probe
chown seasonal-clock-daemon: /tmp/state /tmp/state-probe
chmod 0700 /tmp/state /tmp/state-probe
"$CLOCK" "$BEFORE_START"
STATE_DIRECTORY=/tmp/state TZ='' "$DAEMON" Test/Berlin 2>/tmp/daemon.err &
pid=$!
stepped() { [ "$(seconds_now)" -ge "$AFTER_START" ]; }
if wait_until 30 stepped; then
  result PASS step "the clock went from 2038-03-28 01:59:57 to $("$CLOCK") ($AFTER_START is 03:00:00)"
else
  result FAIL step "no step within 30 s: the clock reads $("$CLOCK"), the daemon said: $(cat /tmp/daemon.err)"
fi
after=$(seconds_now)
pass_if step-size "the clock reads 03:00:00 to 03:00:05 after the step ($after)" \
  sh -c '[ "$1" -ge "$2" ] && [ "$1" -le $(($2 + 5)) ]' - "$after" "$AFTER_START"
# The RTC is set at the next whole second after the step.
rtc_follows() { [ $(($(seconds_now) - $(cat /sys/class/rtc/rtc0/since_epoch))) -le 2 ]; }
wait_until 10 rtc_follows
pass_if rtc-after-step "the RTC follows the step: $(cat /sys/class/rtc/rtc0/since_epoch) against the clock $(seconds_now)" \
  rtc_follows
pass_if record "the step record is in the state directory" sh -c '[ "$(echo /tmp/state/*)" != "/tmp/state/*" ]'

# Asleep in the pause after the step, confined, its RTC open.
sleep 2
asleep() { [ "$(proc_field "$pid" State)" = S ]; }
wait_until 10 asleep
pass_if alive "the confined daemon lives on after its step, asleep (state $(proc_field "$pid" State))" asleep
# With no journal or syslog here its log lines go to standard error: a step
# line, and no end message and no trapped call.
pass_if logged "the step in its log, no end message: '$(cat /tmp/daemon.err)'" \
  sh -c 'grep -q "^step: " /tmp/daemon.err && ! grep -q "^seasonal-clock-daemon: " /tmp/daemon.err'

daemon_uid=$(awk -F: '$1 == "seasonal-clock-daemon" { print $3 }' /etc/passwd)
pass_if confined "Uid=$(proc_field "$pid" Uid) CapEff=$(proc_field "$pid" CapEff) NoNewPrivs=$(proc_field "$pid" NoNewPrivs) Seccomp=$(proc_field "$pid" Seccomp)" \
  sh -c '[ "$1" = 0000000002000000 ] && [ "$2" = 1 ] && [ "$3" = 2 ] && [ "$4" = "$5" ] && [ "$5" != 0 ]' - \
  "$(proc_field "$pid" CapEff)" "$(proc_field "$pid" NoNewPrivs)" "$(proc_field "$pid" Seccomp)" \
  "$(proc_field "$pid" Uid)" "$daemon_uid"
holds_rtc() {
  local fd
  for fd in /proc/"$1"/fd/*; do [ "$(readlink "$fd")" = /dev/rtc0 ] && return 0; done
  return 1
}
# It opens the RTC for each setting only, so hwclock can reach it meanwhile.
rtc_free() { ! holds_rtc "$1"; }
pass_if rtc-free "the sleeping daemon holds /dev/rtc0 closed" rtc_free "$pid"
echo "SCD-FIGURE first-boot VmRSS_kB=$(proc_field "$pid" VmRSS) uptime_s=$(cut -d' ' -f1 /proc/uptime)"
kill -TERM "$pid"
wait "$pid"

# The probe confines itself exactly as the daemon does, makes the calls of a
# pass but the step, then one the filter forbids (socket): it must end there,
# status 70, naming the call by this architecture's number.
case $(uname -m) in
  aarch64) socket_call=198 ;;
  *) socket_call=281 ;;
esac
/bin/scd-confinement-probe pass /tmp/state-probe >/tmp/probe.out 2>/tmp/probe.err
status=$?
pass_if forbidden-call "the probe's allowed calls work, then socket ends it: status $status, '$(cat /tmp/probe.out)', '$(cat /tmp/probe.err)'" \
  sh -c '[ "$1" = 70 ] && grep -qx "allowed calls work" /tmp/probe.out &&
         [ "$(tail -n 1 /tmp/probe.err)" = "seasonal-clock-daemon: internal failure: forbidden system call $2" ]' - "$status" "$socket_call"
echo "SCD-DONE"
sync
poweroff -f
