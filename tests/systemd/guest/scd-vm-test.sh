#!/bin/bash
# Runs inside the test machine at boot: installs the package, runs the unit
# unconfigured, then through a transition (its readiness, status text,
# journal lines, confinement, the RTC and the step record) and its failure
# cases, and removes the package. Every
# finding is one line "SCDVM RESULT <name> ok|FAIL <detail>" on the console;
# the host reads them. The machine's clock is its own: setting it here moves
# nothing outside.
set -u
unit=seasonal-clock-daemon.service
rule_file=/etc/default/seasonal-clock-daemon
state_dir=/var/lib/seasonal-clock-daemon
european='CET-1CES,3,-1,0,7200,10,-1,0,10800,3600'

say() { echo "SCDVM $*"; }
result() {  # result NAME CONDITION-STATUS DETAIL...
  local name=$1 status=$2; shift 2
  if [ "$status" -eq 0 ]; then say "RESULT $name ok $*"; else say "RESULT $name FAIL $*"; fi
}
property() { systemctl show -p "$1" --value "$unit"; }
# Conditions for wait_for, read afresh on each try.
property_is() { [ "$(property "$1")" = "$2" ]; }      # property_is NAME VALUE
property_at_least() { [ "$(property "$1")" -ge "$2" ]; }  # property_at_least NAME NUMBER
# Deadlines and durations go by the boot-time clock (/proc/uptime, in
# hundredths): bash's SECONDS follows the wall clock, which the tests move.
uptime_cs() { local up; read -r up _ < /proc/uptime; echo $((10#${up/./})); }
# The bounds are generous: the machine may run under software emulation on a
# loaded host, and a wait ends as soon as its condition holds.
wait_for() {  # wait_for SECONDS COMMAND...: until COMMAND succeeds, run again on each try
  local deadline=$(($(uptime_cs) + $1 * 100)); shift
  until "$@"; do [ "$(uptime_cs)" -ge $deadline ] && return 1; sleep 0.1; done
}
set_rule() { printf 'TZ=%s\n' "$1" > "$rule_file"; }
unit_journal() { journalctl -u "$unit" -o cat --no-pager -q; }
unit_journal_has() { unit_journal | grep -qE "$1"; }  # unit_journal_has REGEX
# The RTC as the kernel reads it, in seconds since the epoch: sysfs, since
# hwclock cannot open the device while the daemon holds it.
rtc_seconds() { date -u -d "$(cat /sys/class/rtc/rtc0/date) $(cat /sys/class/rtc/rtc0/time)" +%s; }
# The RTC counts whole seconds from the next whole second after the step:
# it must read the system clock within 1.5 s.
rtc_follows_clock() {
  local rtc now
  rtc=$(rtc_seconds) now=$EPOCHREALTIME
  rtc_offset=$(awk -v r="$rtc" -v n="$now" 'BEGIN { printf "%.3f", n - r }')
  awk -v d="$rtc_offset" 'BEGIN { exit !(d <= 1.5 && d >= -1.5) }'
}
proc_field() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$2/status"; }  # proc_field NAME PID
# Wall clock and boot-time clock, read back to back without a fork between
# them: "realtime uptime".
clocks() { local up; read -r up _ < /proc/uptime; echo "$EPOCHREALTIME $up"; }

say "BEGIN kernel $(uname -r), $(systemctl --version | head -n 1)"

# Install.
out=$(dpkg -i /root/seasonal-clock-daemon.deb 2>&1); status=$?
result install $status "$(dpkg-query -W -f='${Package} ${Version} ${Status}' seasonal-clock-daemon 2>&1)"
[ $status -eq 0 ] || echo "$out"
out=$(systemd-analyze verify --man=no "/lib/systemd/system/$unit" 2>&1); status=$?
[ -z "$out" ] || status=1
result verify $status "${out:-clean}"
exposure_of() { sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p'; }
online=$(systemd-analyze security --no-pager "$unit" 2>/dev/null | exposure_of)
offline=$(systemd-analyze security --offline=yes --no-pager "/lib/systemd/system/$unit" 2>/dev/null | exposure_of)
say "INFO exposure online $online, offline $offline"
[ "$(systemctl is-enabled "$unit" 2>&1)" = disabled ]
result not_enabled_by_install $? "$(systemctl is-enabled "$unit" 2>&1)"
# The package's udev rule, applied at install: the RTC is the group's. udev
# handles the event the maintainer script sent in the background.
rtc_access_is() { [ "$(stat -c '%U:%G %a' /dev/rtc0)" = "$1" ]; }
wait_for 60 rtc_access_is "root:seasonal-clock-daemon 660"
rtc_access=$(stat -c '%U:%G %a' /dev/rtc0 2>&1)
[ "$rtc_access" = "root:seasonal-clock-daemon 660" ]
result rtc_group_by_udev $? "/dev/rtc0 $rtc_access"

# Unconfigured, as installed (the TZ= lines of the rule file are comments):
# the unit fails at once with status 2, is not restarted, and the journal
# says where the rule goes.
t0=$(uptime_cs)
systemctl start "$unit" 2>/dev/null
wait_for 120 property_is ActiveState failed
fail_ms=$((($(uptime_cs) - t0) * 10))
state="$(property ActiveState) status=$(property ExecMainStatus) restarts=$(property NRestarts)"
sleep 1
[ "$state" = "failed status=2 restarts=0" ] && [ "$(property NRestarts)" -eq 0 ]
result unconfigured_fails $? "$state in $fail_ms ms"
message="seasonal-clock-daemon: no rule: put one line TZ=RULE into $rule_file (a zone name such as Europe/Berlin, a POSIX string or the native form; see seasonal-clock-daemon(8))"
wait_for 60 unit_journal_has 'no rule: '
journal=$(unit_journal | grep -F 'no rule: ' | head -n 1)
[ "$journal" = "$message" ]
result unconfigured_message_in_journal $? "$journal"
systemctl reset-failed "$unit"

# A time synchroniser stands in: a unit of systemd-timesyncd's name that only
# sleeps. Starting the daemon's unit must stop it.
printf '[Service]\nExecStart=/bin/sleep infinity\n' > /etc/systemd/system/systemd-timesyncd.service
systemctl daemon-reload
systemctl start systemd-timesyncd.service
synchroniser_before=$(systemctl show -p ActiveState --value systemd-timesyncd.service)

# A transition: the clock twenty seconds before the European start of 2027
# (last Sunday of March, 02:00); the unit must set it to 03:00. Twenty
# seconds leave even a slow start (software emulation on a loaded host) time
# to read the clock before the transition.
set_rule "$european"
rtc_before=$(rtc_seconds)
date -s '2027-03-28 01:59:40' >/dev/null
say "INFO rtc before the test $(date -u -d "@$rtc_before" '+%F %T'), clock $(date -u '+%F %T')"
# The step is watched from before the start, in the background, while the
# unit's state is looked at: on a slow machine those looks may take longer
# than the twenty seconds to the transition.
watch_step() {  # watch_step START: "last sample before|first after|jump" into /run/scd-step
  local previous=$1 now jump stepped= deadline=$(($(uptime_cs) + 12000))
  while [ "$(uptime_cs)" -lt $deadline ]; do
    now=$(clocks)
    # Wall-clock advance beyond the boot-time advance since the last sample.
    jump=$(awk -v a="$previous" -v b="$now" 'BEGIN { split(a, p, " "); split(b, q, " ");
             printf "%.3f", (q[1] - p[1]) - (q[2] - p[2]) }')
    if awk -v j="$jump" 'BEGIN { exit !(j > 1800) }'; then stepped=$jump; break; fi
    previous=$now
    sleep 0.02
  done
  echo "$previous|$now|$stepped" > /run/scd-step
}
start=$(clocks)
watch_step "$start" & sampler=$!
# Type=notify: `systemctl start` comes back once READY=1 has come, and the
# unit is active only then.
systemctl start "$unit"; start_status=$?
state="$(property ActiveState)/$(property SubState)"
[ $start_status -eq 0 ] && [ "$state" = active/running ]
result ready $? "systemctl start status $start_status, then $state"
synchroniser_after=$(systemctl show -p ActiveState --value systemd-timesyncd.service)
[ "$synchroniser_before/$synchroniser_after" = active/inactive ]
result synchroniser_stopped $? "systemd-timesyncd.service $synchroniser_before before, $synchroniser_after after"
rm /etc/systemd/system/systemd-timesyncd.service
systemctl daemon-reload

# Before the step or, on a machine slow enough that the step came first,
# after it: either way the status names the next transition and the last step.
status_before='next: the start of daylight time at 2027-03-28 02:00:00; last step: none made'
status_after='next: the end of daylight time at 2027-10-31 03:00:00; last step: the start of daylight time at 2027-03-28 02:00:00'
status_text=$(property StatusText)
{ [ "$status_text" = "$status_before" ] || [ "$status_text" = "$status_after" ]; } &&
  systemctl status --no-pager "$unit" 2>/dev/null | grep -qF "Status: \"$status_text\""
result status_text_shown $? "$(systemctl status --no-pager "$unit" 2>/dev/null | grep -F 'Status:' | sed 's/^ *//')"
started='^started: daylight time from .+ to .+, shift 3600 s; next transition the start at 2027-03-28 02:00:00, in [0-9]+ s; step record in /var/lib/seasonal-clock-daemon$'
wait_for 60 unit_journal_has "$started"
result start_line_in_journal $? "$(unit_journal | grep -F 'started: ' | tail -n 1)"

# Confined: as the package's user, with nothing but CAP_SYS_TIME, no new
# privileges and its own system-call filter.
pid=$(property MainPID)
say "INFO daemon $(tr '\0' ' ' < "/proc/$pid/cmdline")$(grep -E '^(Uid|Gid|Groups|CapEff|CapPrm|CapBnd|CapAmb|NoNewPrivs|Seccomp):' "/proc/$pid/status" | tr -s '\t\n' '  ')"
confinement="uid $(proc_field Uid "$pid") CapEff $(proc_field CapEff "$pid") CapPrm $(proc_field CapPrm "$pid") NoNewPrivs $(proc_field NoNewPrivs "$pid") Seccomp $(proc_field Seccomp "$pid")"
[ "$confinement" = "uid $(id -u seasonal-clock-daemon) CapEff 0000000002000000 CapPrm 0000000002000000 NoNewPrivs 1 Seccomp 2" ]
result confined $? "$confinement"
# Its own root: the program, the zone files, the state directory, the API
# file systems, and none of the host's files (what else is there are the
# mount points systemd made).
root=/proc/$pid/root
root_view=$(cd "$root" && find . -mindepth 1 -maxdepth 3 -not -path './proc/*' -not -path './sys/*' \
  -not -path './usr/share/zoneinfo/*' | sort | tr '\n' ' ')
[ -x "$root/usr/sbin/seasonal-clock-daemon" ] && [ -e "$root/usr/share/zoneinfo/Europe/Berlin" ] &&
  [ -d "$root$state_dir" ] && [ -c "$root/dev/rtc0" ] && [ ! -e "$root/etc/passwd" ] &&
  [ ! -e "$root$rule_file" ] && [ ! -e "$root/usr/bin" ] && [ ! -e "$root/usr/lib" ]
result own_root $? "$root_view"

wait "$sampler"
IFS='|' read -r previous now stepped < /run/scd-step
before=$(date -u -d "@${previous%% *}" '+%F %T.%N' | cut -c1-23)
after=$(date -u -d "@${now%% *}" '+%F %T.%N' | cut -c1-23)
total=$(awk -v a="$start" -v b="$now" 'BEGIN { split(a, p, " "); split(b, q, " ");
          printf "%.3f", (q[1] - p[1]) - (q[2] - p[2]) }')
say "INFO step last_before=$before first_after=$after step_seconds=${stepped:-none} since_start=$total"
# The daemon counts whole seconds from the clock rounded to the nearest, so the
# shift comes within half a second of 02:00:00: the samples on either side of
# the step (before it on the old clock, after it on the new) must leave room
# for that. How close they lie depends on the machine's load, not the daemon.
awk -v s="${stepped:-0}" -v t="$total" 'BEGIN { d1 = s - 3600; d2 = t - 3600;
    exit !(d1 < 0.1 && d1 > -0.1 && d2 < 0.1 && d2 > -0.1) }' &&
  [[ "$before" < "2027-03-28 02:00:00.5" ]] && [[ "$after" > "2027-03-28 02:59:59.5" ]]
result clock_stepped_at_transition $? "from $before to $after, step ${stepped:-none} s"
step_line='^step: start of daylight time at 2027-03-28 02:00:00: clock moved forward 3600 s, from 2027-03-28 [0-9:.]+ to 2027-03-28 [0-9:.]+; RTC written$'
wait_for 60 unit_journal_has "$step_line"
result step_line_in_journal $? "$(unit_journal | grep -F 'step: ' | tail -n 1)"
rtc_offset=none
wait_for 30 rtc_follows_clock
result rtc_written $? "RTC $(cat /sys/class/rtc/rtc0/date /sys/class/rtc/rtc0/time | tr '\n' ' ')clock $(date -u '+%F %T.%N' | cut -c1-23), clock minus RTC $rtc_offset s"
record=$(cat "$state_dir/step-record" 2>&1 | tr '\n' '|')
owner=$(stat -c %U "$state_dir" 2>&1)
[ "$record" = "seasonal-clock-daemon step record 1|rule 3,-1,0,7200,10,-1,0,10800,3600|made start 2027-03-28 02:00:00|" ] &&
  [ "$owner" = seasonal-clock-daemon ]
result step_record_kept $? "$state_dir (owner $owner): $record"
say "INFO status after the step: $(property StatusText)"
[ "$(property ActiveState)/$(property SubState)" = active/running ]
result pausing_after_shift $? "$(property ActiveState)/$(property SubState)"

# Stop: SIGTERM ends it, and the unit is inactive, not failed. A daemon that
# outlived SIGTERM would be killed after the stop timeout, and the result
# would be "timeout"; the time taken is shown, not judged.
t0=$(uptime_cs)
systemctl stop "$unit"
stop_ms=$((($(uptime_cs) - t0) * 10))
state="$(property ActiveState) result=$(property Result)"
[ "$state" = "inactive result=success" ]
result stop_on_sigterm $? "$state in $stop_ms ms"

# A bad rule: exit status 2, the message in the journal, no restart.
set_rule 'CET-1CES,13,-1,0,7200,10,-1,0,10800,3600'
systemctl start "$unit"
wait_for 120 property_is ActiveState failed
sleep 1
state="$(property ActiveState) status=$(property ExecMainStatus) restarts=$(property NRestarts)"
[ "$state" = "failed status=2 restarts=0" ]
result bad_rule_fails_unit $? "$state"
message='seasonal-clock-daemon: START_MONTH 13 is outside 1 to 12 (a month)'
wait_for 60 unit_journal_has 'START_MONTH 13'
journal=$(unit_journal | grep -F 'START_MONTH 13')
[ "$journal" = "$message" ]
result bad_rule_message_in_journal $? "$journal"
systemctl reset-failed "$unit"

# A zone name: its file is read from the zone files bound into the
# daemon's root.
set_rule Europe/Berlin
systemctl start "$unit"; start_status=$?
zone_line='^started: (the changes the zone lists up to [0-9: -]+, then )?daylight time from the last Sunday of March at 02:00:00 to the last Sunday of October at 03:00:00, shift 3600 s; next transition the end at 2027-10-31 03:00:00, in [0-9]+ s;'
wait_for 60 unit_journal_has "$zone_line"
result zone_rule_read $? "start status $start_status: $(unit_journal | grep -F 'started: ' | tail -n 1)"
systemctl stop "$unit"

# A clock it may not set (the right taken away by a drop-in): exit status 11
# with the system's reason, and a restart, after a delay shortened for the
# test. The clock is set well before the transition (03:00), as above, and
# the wait is for the restart itself.
mkdir -p "/etc/systemd/system/$unit.d"
printf '[Service]\nAmbientCapabilities=\nCapabilityBoundingSet=~CAP_SYS_TIME\nRestartSec=2s\n' \
  > "/etc/systemd/system/$unit.d/no-clock.conf"
systemctl daemon-reload
set_rule "$european"
date -s '2027-10-31 02:59:40' >/dev/null
systemctl start "$unit"
wait_for 180 property_at_least NRestarts 1
wait_for 60 unit_journal_has 'cannot set the clock'
restarts=$(property NRestarts)
journal=$(unit_journal | grep -F 'cannot set the clock' | head -n 1)
[ "$restarts" -ge 1 ] &&
  [ "$journal" = 'seasonal-clock-daemon: error condition 11: cannot set the clock: Operation not permitted (CAP_SYS_TIME is not in the effective set)' ]
result clock_not_settable_restarts $? "restarts=$restarts $journal"
systemctl stop "$unit"
rm -r "/etc/systemd/system/$unit.d"
systemctl daemon-reload

# Removal: enabled first by the administrator, as an operator would. Removal
# stops the daemon and takes away its files but keeps the configuration, the
# enablement link included (Debian's way); purging takes away the rest.
systemctl enable "$unit" 2>/dev/null
systemctl start "$unit"
pid=$(property MainPID)
links_before=$(find /etc/systemd/system -name "$unit" | wc -l)
dpkg -r seasonal-clock-daemon >/dev/null 2>&1; status=$?
files_left=$(ls /usr/sbin/seasonal-clock-daemon /usr/bin/seasonal-clock-plan "/lib/systemd/system/$unit" 2>/dev/null)
running=
[ "$pid" -gt 0 ] && [ -e "/proc/$pid" ] && running="pid $pid"
rtc_access=$(stat -c '%U:%G %a' /dev/rtc0 2>&1)
[ $status -eq 0 ] && [ "$pid" -gt 0 ] && [ "$links_before" -ge 1 ] && [ -z "$files_left" ] && [ -z "$running" ] &&
  [ -e "$rule_file" ] && [ "$rtc_access" = "root:root 600" ]
result remove $? "status $status, daemon pid $pid before, links before $links_before, files left: ${files_left:-none}, running: ${running:-none}, conffile kept, /dev/rtc0 $rtc_access"
dpkg -P seasonal-clock-daemon >/dev/null 2>&1; status=$?
left=$(find /etc/systemd/system /var/lib/systemd/deb-systemd-helper-enabled -name 'seasonal-clock-*' 2>/dev/null; ls -d "$state_dir" 2>/dev/null)
[ $status -eq 0 ] && [ ! -e "$rule_file" ] && [ -z "$left" ] && ! dpkg-query -W seasonal-clock-daemon >/dev/null 2>&1
result purge $? "status $status, left: ${left:-nothing}"

say "DONE"
