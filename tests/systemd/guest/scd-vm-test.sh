#!/bin/bash
# Runs inside the test machine at boot: installs the package, runs the unit
# unconfigured, then through a transition (its readiness, status text,
# journal lines, confinement, the RTC and the step record), a step cut short
# and its failure cases, and removes the package. Then the release before,
# installed, configured and running, is upgraded to this one with no
# questions, and removed again; last, the package's user as adduser makes it
# where systemd-sysusers is missing. Every
# finding is one line "SCDVM RESULT <name> ok|FAIL <detail>" on the console;
# the host reads them. The machine's clock is its own: setting it here moves
# nothing outside.
set -u
unit=seasonal-clock-daemon.service
rule_file=/etc/default/seasonal-clock-daemon
state_dir=/var/lib/seasonal-clock-daemon
european='CET-1CES,3,-1,0,7200,10,-1,0,10800,3600'

# Straight to the console, which the host reads: the test stops journald,
# and with it the stream of this script's standard output.
say() { echo "SCDVM $*" > /dev/console; }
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
# How long until the transition, as the start line gives it: seconds, or
# days and h:mm:ss.
span='([0-9]+ s|[0-9]+ d [0-9]+:[0-9]{2}:[0-9]{2})'
unit_journal() { journalctl -u "$unit" -o cat --no-pager -q; }
unit_journal_has() { unit_journal | grep -qE "$1"; }  # unit_journal_has REGEX
# The RTC as the kernel reads it, in seconds since the epoch, through sysfs.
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

# The package's user as getent tells it, without the numbers: name, comment,
# home, shell, and its group's name and members.
user_entry() {
  local name comment home shell gid
  IFS=: read -r name _ _ gid comment home shell < <(getent passwd seasonal-clock-daemon) || { echo none; return; }
  echo "$name:$comment:$home:$shell group $(getent group "$gid" | cut -d: -f1,4)"
}
warning_lines() { journalctl -u "$unit" -p warning -o cat --no-pager -q | wc -l; }
# step_lines_at INSTANT_TEXT: how many step lines the unit logged for that transition.
step_lines_at() { unit_journal | grep -F "step: " | grep -cF " at $1: "; }

# check_remove_and_purge PREFIX: with the unit enabled and started by the
# administrator, as an operator would, removal stops the daemon and takes
# away its files but keeps the configuration, the enablement link included
# (Debian's way); purging takes away the rest, the log the init script
# writes included.
check_remove_and_purge() {
  local prefix=$1 pid links_before status files_left running rtc_access left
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
  result "${prefix}remove" $? "status $status, daemon pid $pid before, links before $links_before, files left: ${files_left:-none}, running: ${running:-none}, rule file kept, /dev/rtc0 $rtc_access"
  echo 'a line of the init script' > /var/log/seasonal-clock-daemon.log
  dpkg -P seasonal-clock-daemon >/dev/null 2>&1; status=$?
  left=$(find /etc/systemd/system /var/lib/systemd/deb-systemd-helper-enabled /etc/rc?.d -name '*seasonal-clock-*' 2>/dev/null
    ls -d "$state_dir" "$rule_file" /var/log/seasonal-clock-daemon.log /usr/share/seasonal-clock-daemon 2>/dev/null)
  [ $status -eq 0 ] && [ -z "$left" ] && ! dpkg-query -W seasonal-clock-daemon >/dev/null 2>&1
  result "${prefix}purge" $? "status $status, left: ${left:-nothing}"
}

# check_hwclock NAME: util-linux's hwclock reads the RTC through /dev/rtc0 (not
# by direct port access) while the daemon runs.
check_hwclock() {
  local out status
  out=$(hwclock -r --verbose 2>&1); status=$?
  [ $status -eq 0 ] && grep -q 'Using the rtc interface to the clock' <<<"$out"
  result "$1" $? "status $status: $(tail -n 1 <<<"$out")"
}
# check_step_from NAME INSTANT_TEXT: the step line of that transition says
# the clock read the instant or later when it was moved (the reading the
# step starts from): never before it.
check_step_from() {
  local from
  from=$(unit_journal | grep -F "step: " | grep -F " at $2: " | tail -n 1 | sed -n 's/.*, from \([0-9-]* [0-9:.]*\) to .*/\1/p')
  [ -n "$from" ] && [[ ! "$from" < "$2" ]]
  result "$1" $? "the step at $2 moved the clock from ${from:-no step line}"
}
# check_installed NAME [COMMAND_PREFIX...] <<< "PATTERN...": what
# seasonal-clock-plan --installed prints of the installed daemon (its next
# step only), its lines joined by blanks, holds each fixed-string pattern,
# one a line. A prefix runs it as another user. The output goes to the
# console, for the record.
check_installed() {
  local name=$1 out status pattern missing=
  shift
  out=$("$@" seasonal-clock-plan --installed --count 1 2>&1); status=$?
  say "INFO $name: seasonal-clock-plan --installed (status $status):"
  while IFS= read -r line; do say "INFO   $line"; done <<<"$out"
  out=$(tr -s ' \n' '  ' <<<"$out")
  while IFS= read -r pattern; do
    [ -z "$pattern" ] || grep -qF -- "$pattern" <<<"$out" || missing="$missing [$pattern]"
  done
  [ "$status" -eq 0 ] && [ -z "$missing" ]
  result "$name" $? "status $status${missing:+, lacks$missing}"
}

clock_set_lines() { unit_journal | grep -c 'clock set by someone else'; }
clock_set_lines_above() { [ "$(clock_set_lines)" -gt "$1" ]; }
voluntary_switches() { proc_field voluntary_ctxt_switches "$1"; }
asleep() { [ "$(proc_field State "$1")" = S ]; }  # asleep PID
woke_since() { [ "$(voluntary_switches "$1")" != "$2" ]; }  # woke_since PID SWITCHES
running_as() {  # running_as PID: the unit runs, with that main process, never restarted
  [ "$(property ActiveState)/$(property SubState)" = active/running ] && [ "$(property MainPID)" = "$1" ] &&
    [ "$(property NRestarts)" = 0 ]
}
# move_clock_a_minute: someone else sets the clock; the sleeping daemon logs it.
move_clock_a_minute() { date -s "@$(($(date +%s) + 60))" >/dev/null; }

# check_journald_away: with the unit asleep toward a transition (restarted
# after its step), journald is restarted, then stopped; after each the clock
# is set, which the daemon logs, and the unit must keep running. After the
# restart the line must reach the journal.
check_journald_away() {
  local pid lines switches
  systemctl restart "$unit"
  wait_for 60 unit_journal_has '^started: .*next transition the end at 2028-10-29 03:00:00'
  pid=$(property MainPID)
  lines=$(clock_set_lines)
  systemctl restart systemd-journald
  move_clock_a_minute
  wait_for 60 clock_set_lines_above "$lines"
  result logs_after_journald_restart $? "$(unit_journal | grep 'clock set by someone else' | tail -n 1)"
  running_as "$pid"
  result runs_after_journald_restart $? "$(property ActiveState)/$(property SubState), pid $pid then $(property MainPID), restarts $(property NRestarts)"

  systemctl stop systemd-journald.service
  switches=$(voluntary_switches "$pid")
  move_clock_a_minute
  wait_for 30 woke_since "$pid" "$switches"
  # The daemon has woken for the setting; its line goes out within moments.
  sleep 2
  running_as "$pid"
  result runs_after_journald_stop $? "$(property ActiveState)/$(property SubState), pid $pid then $(property MainPID), restarts $(property NRestarts), journald $(systemctl show -p ActiveState --value systemd-journald.service)"
  systemctl start systemd-journald.service
}

say "BEGIN kernel $(uname -r), $(systemctl --version | head -n 1)"

# A machine whose clock keeps local time: /etc/localtime names UTC (else
# programs would convert the clock twice).
localtime=$(readlink -f /etc/localtime)
[ "$localtime" = /usr/share/zoneinfo/Etc/UTC ]
result localtime_utc $? "/etc/localtime is $localtime"

# Install. The package makes the rule file from its template, with no rule,
# and says in one line where the rule goes; systemd-sysusers makes the user.
out=$(dpkg -i /root/seasonal-clock-daemon.deb 2>&1); status=$?
result install $status "$(dpkg-query -W -f='${Package} ${Version} ${Status}' seasonal-clock-daemon 2>&1)"
[ $status -eq 0 ] || echo "$out"
rule_hint="seasonal-clock-daemon: no rule set: put one line TZ=RULE into $rule_file (see seasonal-clock-daemon(8)), then: systemctl enable --now seasonal-clock-daemon"
grep -qxF "$rule_hint" <<<"$out" && cmp -s "$rule_file" /usr/share/seasonal-clock-daemon/default &&
  ! grep -q "^TZ=" "$rule_file"
result install_says_where_the_rule_goes $? "$(grep -F 'seasonal-clock-daemon: ' <<<"$out" | tr '\n' '|'); $rule_file $(stat -c '%U:%G %a' "$rule_file" 2>&1)"
sysusers_user=$(user_entry)
say "INFO the user as systemd-sysusers made it: $sysusers_user"
out=$(systemd-analyze verify --man=no "/lib/systemd/system/$unit" 2>&1); status=$?
[ -z "$out" ] || status=1
result verify $status "${out:-clean}"
exposure_of() { sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p'; }
online=$(systemd-analyze security --no-pager "$unit" 2>/dev/null | exposure_of)
offline=$(systemd-analyze security --offline=yes --no-pager "/lib/systemd/system/$unit" 2>/dev/null | exposure_of)
say "INFO exposure online $online, offline $offline"
[ "$(systemctl is-enabled "$unit" 2>&1)" = disabled ]
result not_enabled_by_install $? "$(systemctl is-enabled "$unit" 2>&1)"
# For a machine without systemd the init script is enabled in its runlevels
# (update-rc.d defaults), which systemd leaves to the native unit.
# The links' order numbers are insserv's to choose.
rc_links=$(cd /etc && printf '%s ' rc?.d/*seasonal-clock-daemon)
[ "${rc_links//[0-9][0-9]seasonal/seasonal}" = "rc0.d/Kseasonal-clock-daemon rc1.d/Kseasonal-clock-daemon rc2.d/Sseasonal-clock-daemon rc3.d/Sseasonal-clock-daemon rc4.d/Sseasonal-clock-daemon rc5.d/Sseasonal-clock-daemon rc6.d/Kseasonal-clock-daemon " ]
result init_script_enabled_for_sysvinit $? "${rc_links:-no links}"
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
  local previous=$1 now jump stepped="" deadline=$(($(uptime_cs) + 12000))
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
# judge_step NAME SAMPLER START INSTANT_TEXT: waits for watch_step, then
# one finding: the clock moved by the shift at INSTANT_TEXT, never before it
# (the first sample after the step, less the step, reads the instant or
# later), and the sample before it lies within half a second after the
# instant (the samples of a shell loop lie far apart on a loaded machine).
judge_step() {
  local name=$1 sampler=$2 start=$3 at=$4 instant previous now stepped before after total
  instant=$(date -u -d "$at" +%s)
  wait "$sampler"
  IFS='|' read -r previous now stepped < /run/scd-step
  before=$(date -u -d "@${previous%% *}" '+%F %T.%N' | cut -c1-23)
  after=$(date -u -d "@${now%% *}" '+%F %T.%N' | cut -c1-23)
  total=$(awk -v a="$start" -v b="$now" 'BEGIN { split(a, p, " "); split(b, q, " ");
            printf "%.3f", (q[1] - p[1]) - (q[2] - p[2]) }')
  say "INFO step at $at: last_before=$before first_after=$after step_seconds=${stepped:-none} since_start=$total"
  awk -v s="${stepped:-0}" -v t="$total" -v p="${previous%% *}" -v n="${now%% *}" -v i="$instant" \
      'BEGIN { d1 = s - 3600; d2 = t - 3600;
      exit !(d1 < 0.1 && d1 > -0.1 && d2 < 0.1 && d2 > -0.1 && n - s >= i && p <= i + 0.5) }'
  result "$name" $? "$at: from $before to $after, step ${stepped:-none} s"
}
warnings_before=$(warning_lines)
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
started='^started: daylight time from .+ to .+, shift 3600 s; next transition the start at 2027-03-28 02:00:00, in '"$span"'; step record in /var/lib/seasonal-clock-daemon$'
wait_for 60 unit_journal_has "$started"
result start_line_in_journal $? "$(unit_journal | grep -F 'started: ' | tail -n 1)"
# A plain start under the unit has nothing to warn of: the boot's id is
# read (the same boot's step cut short is settled by it).
[ "$(warning_lines)" -eq "$warnings_before" ]
result no_warning_at_start $? "$(journalctl -u "$unit" -p warning -o cat --no-pager -q | tail -n +$((warnings_before + 1)) | tr '\n' '|')"
# Landlock too under the unit's sandbox: Debian's kernel has it, and the
# unit lets the daemon make its ruleset.
! unit_journal | grep -qF 'not restricted by Landlock'
result landlock_under_unit $? "$(unit_journal | grep -F 'Landlock' | tail -n 1)"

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
[ -x "$root/usr/sbin/seasonal-clock-daemon" ] && [ -e "$root/usr/share/zoneinfo/Test/Berlin" ] &&
  [ -d "$root$state_dir" ] && [ -c "$root/dev/rtc0" ] && [ ! -e "$root/etc/passwd" ] &&
  [ ! -e "$root$rule_file" ] && [ ! -e "$root/usr/bin" ] && [ ! -e "$root/usr/lib" ]
result own_root $? "$root_view"

judge_step clock_stepped_at_transition "$sampler" "$start" "2027-03-28 02:00:00"
step_line='^step: start of daylight time at 2027-03-28 02:00:00: clock moved forward 3600 s, from 2027-03-28 [0-9:.]+ to 2027-03-28 [0-9:.]+; RTC written$'
wait_for 60 unit_journal_has "$step_line"
result step_line_in_journal $? "$(unit_journal | grep -F 'step: ' | tail -n 1)"
check_step_from step_read_at_instant "2027-03-28 02:00:00"
rtc_offset=none
wait_for 30 rtc_follows_clock
result rtc_written $? "RTC $(cat /sys/class/rtc/rtc0/date /sys/class/rtc/rtc0/time | tr '\n' ' ')clock $(date -u '+%F %T.%N' | cut -c1-23), clock minus RTC $rtc_offset s"
record=$({ tr '\n' '|' <"$state_dir/step-record"; } 2>&1)
owner=$(stat -c %U "$state_dir" 2>&1)
[ "$record" = "seasonal-clock-daemon step record 2|rule 3,-1,0,7200,10,-1,0,10800,3600|made start 2027-03-28 02:00:00 shift 3600|" ] &&
  [ "$owner" = seasonal-clock-daemon ]
result step_record_kept $? "$state_dir (owner $owner): $record"
say "INFO status after the step: $(property StatusText)"
check_installed installed_after_step <<EOF
Rule: $european (native form, from TZ of the rule file $rule_file)
Daemon: running, pid $(property MainPID) (it holds $state_dir)
Catch-up: off
Last: the start at 2027-03-28 02:00:00 (+3600 s), made; record $state_dir/step-record
Sun 2027-10-31 03:00:00 -> 02:00:00 end -1 h in
EOF
check_installed installed_as_user setpriv --reuid=nobody --regid=nogroup --clear-groups -- <<EOF
Daemon: running, pid $(property MainPID)
Last: not known: cannot read $state_dir/step-record: Permission denied (root can read it)
Sun 2027-10-31 03:00:00 -> 02:00:00 end -1 h in
EOF
[ "$(property ActiveState)/$(property SubState)" = active/running ]
result pausing_after_shift $? "$(property ActiveState)/$(property SubState)"
check_hwclock hwclock_beside_daemon

# Stop: SIGTERM ends it, and the unit is inactive, not failed. A daemon that
# outlived SIGTERM would be killed after the stop timeout, and the result
# would be "timeout"; the time taken is shown, not judged.
t0=$(uptime_cs)
systemctl stop "$unit"
stop_ms=$((($(uptime_cs) - t0) * 10))
state="$(property ActiveState) result=$(property Result)"
[ "$state" = "inactive result=success" ]
result stop_on_sigterm $? "$state in $stop_ms ms"

# A step cut short in this boot: the record says the end of 2027-10-31 03:00
# was under way, with this boot's id and the clock's offset from the boot
# clock as it is now, and the clock reads just after the instant, unmoved (a
# stop between the record and the step). The unit's start makes the step,
# once; a restart makes no second one.
date -s '2027-10-31 03:00:05' >/dev/null
read -r realtime uptime < <(clocks)
offset=$(awk -v r="$realtime" -v u="$uptime" 'BEGIN { printf "%.9f", r - u }')
printf 'seasonal-clock-daemon step record 2\nrule 3,-1,0,7200,10,-1,0,10800,3600\nunder way end 2027-10-31 03:00:00 shift -3600 boot %s offset %s\n' \
  "$(cat /proc/sys/kernel/random/boot_id)" "$offset" > "$state_dir/step-record"
chown seasonal-clock-daemon: "$state_dir/step-record"
check_installed installed_step_cut_short <<EOF
Daemon: not running (nothing holds $state_dir)
Last: the end at 2027-10-31 03:00:00 (-3600 s), under way: cut short when the daemon stopped
At start: step resumed: the end at 2027-10-31 03:00:00 was under way when the daemon stopped, and the clock has not moved since: making it now
Sun 2028-03-26 02:00:00 -> 03:00:00 start +1 h in
EOF
warnings_before=$(warning_lines)
systemctl start "$unit"
resumed='^step resumed: the end at 2027-10-31 03:00:00 was under way when the daemon stopped, and the clock has not moved since: making it now$'
wait_for 60 unit_journal_has '^step: end of daylight time at 2027-10-31 03:00:00: clock moved back 3600 s, '
unit_journal_has "$resumed" && [ "$(step_lines_at "2027-10-31 03:00:00")" -eq 1 ] &&
  [ "$(date '+%F %H')" = "2027-10-31 02" ] && [ "$(warning_lines)" -eq "$warnings_before" ]
result step_cut_short_completed $? "$(unit_journal | grep -E '^step (resumed|completed|not made)|^step cut short' | tail -n 1); clock $(date '+%F %T'); $(unit_journal | grep -F 'step: ' | tail -n 1)"
record=$({ tr '\n' '|' <"$state_dir/step-record"; } 2>&1)
systemctl restart "$unit"
wait_for 60 unit_journal_has '^started: .*; next transition the start at 2028-03-26 02:00:00, in '
sleep 2
[ "$record" = "seasonal-clock-daemon step record 2|rule 3,-1,0,7200,10,-1,0,10800,3600|made end 2027-10-31 03:00:00 shift -3600|" ] &&
  [ "$(step_lines_at "2027-10-31 03:00:00")" -eq 1 ]
result step_cut_short_once $? "record $record; restarted: $(unit_journal | grep -F 'started: ' | tail -n 1)"
systemctl stop "$unit"

# A machine off at a transition: stopped across the start of 2028, the
# daemon's record shows the end of 2027.
date -s '2028-04-02 12:00:00' >/dev/null
check_installed installed_missed_transition <<EOF
Daemon: not running
Last: the end at 2027-10-31 03:00:00 (-3600 s), made
At start: missed transition: the start at 2028-03-26 02:00:00 passed while the daemon was not running (its last step was the end at 2027-10-31 03:00:00); the clock stays off by 3600 s
Sun 2028-10-29 03:00:00 -> 02:00:00 end -1 h in 209 d 15:00:00
EOF

# A bad rule: exit status 2, the message in the journal, no restart.
set_rule 'CET-1CES,13,-1,0,7200,10,-1,0,10800,3600'
systemctl start "$unit"
wait_for 120 property_is ActiveState failed
sleep 1
state="$(property ActiveState) status=$(property ExecMainStatus) restarts=$(property NRestarts)"
[ "$state" = "failed status=2 restarts=0" ]
result bad_rule_fails_unit $? "$state"
message="seasonal-clock-daemon: in TZ of the rule file $rule_file: START_MONTH 13 is outside 1 to 12 (a month)"
wait_for 60 unit_journal_has 'START_MONTH 13'
journal=$(unit_journal | grep -F 'START_MONTH 13')
[ "$journal" = "$message" ]
result bad_rule_message_in_journal $? "$journal"
systemctl reset-failed "$unit"

# A zone name: its file is read from the zone files bound into the
# daemon's root, and the step comes at its start of 2028 (the end of 2027
# passed while the unit was stopped).
set_rule Test/Berlin
date -s '2028-03-26 01:59:40' >/dev/null
start=$(clocks)
watch_step "$start" & sampler=$!
systemctl start "$unit"; start_status=$?
pid=$(property MainPID)
zone_line='^started: (the changes the zone lists up to [0-9: -]+, then )?daylight time from the last Sunday of March at 02:00:00 to the last Sunday of October at 03:00:00, shift 3600 s; next transition the start at 2028-03-26 02:00:00, in '"$span"';'
wait_for 60 unit_journal_has "$zone_line"
result zone_rule_read $? "start status $start_status: $(unit_journal | grep -F 'started: ' | tail -n 1)"
judge_step zone_clock_stepped_at_transition "$sampler" "$start" "2028-03-26 02:00:00"
wait_for 60 unit_journal_has '^step: start of daylight time at 2028-03-26 02:00:00: clock moved forward 3600 s, .*; RTC written$'
result zone_step_line_in_journal $? "$(unit_journal | grep -F 'step: ' | tail -n 1)"
check_step_from zone_step_read_at_instant "2028-03-26 02:00:00"
sleep 3
running_as "$pid" && ! unit_journal_has 'forbidden system call'
result zone_alive_after_step $? "3 s after the step line: $(property ActiveState)/$(property SubState), pid $pid then $(property MainPID), restarts $(property NRestarts), $(unit_journal | grep -F 'forbidden system call' | tail -n 1)"
wait_for 30 rtc_follows_clock
result zone_rtc_written $? "clock minus RTC $rtc_offset s"
check_hwclock zone_hwclock_beside_daemon
check_journald_away
systemctl stop "$unit"

# A tz database upgrade while the unit sleeps toward Berlin's start of 2029
# (02:00): Test/London's file renamed over Test/Berlin's, as dpkg
# replaces a file. The daemon's own root binds the zone directory, so it
# sees the new file; it logs the change and steps at London's start (01:00).
# It does not wake before the replacement. Berlin's file is put back after.
zone=/usr/share/zoneinfo/Test
cp -p "$zone/Berlin" /root/Berlin.tzdata
date -s '2029-03-25 00:59:30' >/dev/null
start=$(clocks)
watch_step "$start" & sampler=$!
systemctl start "$unit"
pid=$(property MainPID)
wait_for 60 unit_journal_has '^started: .*; next transition the start at 2029-03-25 02:00:00, in '
result zone_before_update $? "$(unit_journal | grep -F 'started: ' | tail -n 1)"
wait_for 30 asleep "$pid"
switches=$(voluntary_switches "$pid")
sleep 2
switches_after=$(voluntary_switches "$pid")
[ -n "$switches" ] && [ "$switches" = "$switches_after" ] && ! unit_journal_has 'cannot follow'
result zone_asleep_without_wakeups $? "pid $pid, state $(proc_field State "$pid"), voluntary context switches $switches then $switches_after over 2 s"
cp "$zone/London" "$zone/.Berlin.dpkg-new"
mv "$zone/.Berlin.dpkg-new" "$zone/Berlin"
say "INFO London's file renamed over Berlin's at $(date -u '+%F %T')"
seen=$(cmp "$zone/London" "/proc/$pid/root$zone/Berlin" 2>&1); status=$?
result zone_update_in_own_root $status "Test/Berlin in the daemon's root against London's file: ${seen:-the same}"
change_line='^zone "Test/Berlin" changed: .*; next transition the start at 2029-03-25 01:00:00, was the start at 2029-03-25 02:00:00$'
wait_for 60 unit_journal_has "$change_line"
result zone_change_in_journal $? "$(unit_journal | grep -F 'changed: ' | tail -n 1)"
judge_step zone_update_stepped_at_new_instant "$sampler" "$start" "2029-03-25 01:00:00"
wait_for 60 unit_journal_has '^step: start of daylight time at 2029-03-25 01:00:00: clock moved forward 3600 s, .*; RTC written$'
result zone_update_step_line $? "$(unit_journal | grep -F 'step: ' | tail -n 1)"
running_as "$pid" && ! unit_journal_has 'forbidden system call'
result zone_update_alive_after_step $? "$(property ActiveState)/$(property SubState), pid $pid then $(property MainPID), restarts $(property NRestarts)"
systemctl stop "$unit"
mv /root/Berlin.tzdata "$zone/Berlin"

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
  [ "$journal" = 'seasonal-clock-daemon: cannot set the clock: Operation not permitted (the process lacks CAP_SYS_TIME)' ]
result clock_not_settable_restarts $? "restarts=$restarts $journal"
systemctl stop "$unit"
rm -r "/etc/systemd/system/$unit.d"
systemctl daemon-reload

check_remove_and_purge ""

# An upgrade from the release before, 1.0.0-1, whose rule file was a
# conffile: installed, its rule written as the README says, the unit enabled
# and started, a step made and recorded. Then, with the daemon in its pause
# after the step, the upgrade with no standard input, as an unattended
# upgrade runs it: it asks nothing, keeps the rule, restarts the unit onto
# the new program, which reads the old record.
release_before=/root/seasonal-clock-daemon-release-before.deb
if [ -e "$release_before" ]; then
  out=$(dpkg -i "$release_before" 2>&1); status=$?
  result release_before_installed $status "$(dpkg-query -W -f='${Version} ${Status}' seasonal-clock-daemon 2>&1)"
  sed -i -e "\$a TZ=$european" -e '/^TZ=/d' "$rule_file"
  rule_before=$(cat "$rule_file")
  date -s '2030-03-31 01:59:50' >/dev/null
  systemctl enable --now "$unit" 2>/dev/null
  old_pid=$(property MainPID)
  wait_for 90 unit_journal_has '^step: start of daylight time at 2030-03-31 02:00:00: clock moved forward 3600 s, '
  result release_before_stepped $? "pid $old_pid: $(unit_journal | grep -F 'step: ' | tail -n 1)"

  out=$(apt-get install -y /root/seasonal-clock-daemon.deb </dev/null 2>&1); status=$?
  say "INFO upgrade: $(grep -E 'Unpacking|Setting up|onffile|prompt' <<<"$out" | tr '\n' '|') conffiles now:$(dpkg-query -W -f='${Conffiles}' seasonal-clock-daemon | tr '\n' ' ')"
  version=$(dpkg-query -W -f='${Version} ${Status}' seasonal-clock-daemon 2>&1)
  [ $status -eq 0 ] && ! grep -qiE 'conffile|configuration file' <<<"$out" &&
    [ "$version" = "$(dpkg-deb -f /root/seasonal-clock-daemon.deb Version) install ok installed" ]
  result upgrade_unattended $? "apt-get status $status, $version$(grep -iE 'conffile|configuration file' <<<"$out" | head -n 2 | tr '\n' ' ')"
  [ "$(cat "$rule_file")" = "$rule_before" ]
  result upgrade_keeps_rule $? "$(grep '^TZ=' "$rule_file")"
  wait_for 60 property_is ActiveState active
  pid=$(property MainPID)
  # The running program is the new one's file, not the old one's, unlinked.
  exe=$(readlink "/proc/$pid/exe" 2>&1)
  [ "$pid" -gt 0 ] && [ "$pid" != "$old_pid" ] && [[ "$exe" == */usr/sbin/seasonal-clock-daemon ]] &&
    cmp -s "/proc/$pid/exe" /usr/sbin/seasonal-clock-daemon && [ "$(property ActiveState)/$(property SubState)" = active/running ]
  result upgrade_runs_new_program $? "pid $old_pid then $pid, $exe, $(property ActiveState)/$(property SubState), $(/usr/sbin/seasonal-clock-daemon --version)"
  wait_for 60 unit_journal_has '^started: .*; next transition the end at 2030-10-27 03:00:00, in '
  status_text=$(property StatusText)
  [ "$status_text" = 'next: the end of daylight time at 2030-10-27 03:00:00; last step: the start of daylight time at 2030-03-31 02:00:00' ] &&
    [ "$(step_lines_at "2030-03-31 02:00:00")" -eq 1 ]
  result upgrade_reads_record $? "$status_text"
  check_remove_and_purge upgraded_
else
  result upgrade_package_present 1 "no package of the release before (release-package.sh could not build it)"
fi

# Where systemd-sysusers is missing, postinst makes the user with adduser:
# the same name, comment, home, shell and group as the sysusers.d entry.
userdel seasonal-clock-daemon 2>/dev/null; groupdel seasonal-clock-daemon 2>/dev/null
no_sysusers=/run/path-without-sysusers
mkdir -p "$no_sysusers"
for program in /usr/sbin/* /usr/bin/*; do
  [ "${program##*/}" = systemd-sysusers ] || ln -sf "$program" "$no_sysusers/"
done
out=$(PATH=$no_sysusers dpkg -i /root/seasonal-clock-daemon.deb 2>&1); status=$?
adduser_user=$(user_entry)
[ $status -eq 0 ] && [ "$adduser_user" = "$sysusers_user" ]
result same_user_by_adduser $? "status $status; sysusers: $sysusers_user; adduser: $adduser_user"
dpkg -P seasonal-clock-daemon >/dev/null 2>&1

say "DONE"
