# shellcheck shell=bash
# Texts given as the rule, to both programs: each is refused with status 2
# and a message that says what was understood, or read as the test zone it
# names (its rule the same as the zone file's; @TZDIR@ stands for their
# directory), or, for a native text that did so
# before, the built-in items. None may quietly give the built-in rule.
source "$(dirname "$0")/lib.sh"

# TEXT|WHAT: WHAT is "as-zone NAME" (the same rule as NAME), "native" (the
# built-in items, as before), or the pattern of the refusal after "PROGRAM: ".
cat >"$WORK/texts" <<'TEXTS'
JST-9|JST-9: a POSIX string without daylight saving: nothing to do$
UTC0|UTC0: a POSIX string without daylight saving: nothing to do$
EST5|EST5: a POSIX string without daylight saving: nothing to do$
xyz|xyz: not a rule; write a zone name \(Europe/Berlin\), a POSIX string .* or the native form .*$
123|123: not a rule; write a zone name
-x|-x: no such option; a rule text does not begin with "-"$
--bogus|--bogus: no such option
--verison|--verison: no such option
<+09>-9|<\+09>-9: a POSIX string without daylight saving: nothing to do$
IST-5:30|IST-5:30: a POSIX string without daylight saving: nothing to do$
EST+05|EST\+05: a POSIX string without daylight saving: nothing to do$
AAA168|AAA168: a POSIX string without daylight saving: nothing to do$
WGT0300WGST|POSIX rule "WGT0300WGST": has no dates for daylight-saving time; write .*,M
CET-1CEST,3,-1,0,7200,10,-1,0,10800,3600|CET-1CEST,3,-1,0,7200,10,-1,0,10800,3600: native items follow names of three letters and an offset \[\+\|-\]h\[h\]\[:mm\]; write CET-1CES,3,-1,0,7200,10,-1,0,10800,3600$
<abc|POSIX rule "<abc": .* at position 1$
Test/Berlin,|Test/Berlin,: a zone name takes no rule items; write Test/Berlin$
CET,|CET,: a zone name takes no rule items; write CET$
Berlin,|Berlin,: no zone has this name; write Test/Berlin$
,|,: not a rule; write a zone name
abc,|abc,: not a rule; write a zone name
x<y>z9|x<y>z9: not a rule; write a zone name
London|London: no zone has this name; write Test/London$
Test|Test: a folder of zones; write a zone's full name, such as Test/
CET-1CEST|POSIX rule "CET-1CEST": has no dates for daylight-saving time; write CET-1CEST,M3.5.0,M10.5.0/3 \(the rule of .*Test/Berlin
EST5EDT4|POSIX rule "EST5EDT4": has no dates for daylight-saving time; write EST5EDT,M3.2.0,M11.1.0 \(the rule of Test/NewYork
CET-1CEST,M3.5.0,366|POSIX rule "CET-1CEST,M3.5.0,366": a day of the year n must be 0 to 365 at position 18$
/etc/passwd|zone "/etc/passwd": its file lies outside the zoneinfo directory$
@TZDIR@/Test/Berlin|as-zone Test/Berlin
:@TZDIR@/Test/NewYork|as-zone Test/NewYork
NZ|as-zone Test/Sydney
GB|as-zone Test/London
Eire|as-zone Test/Dublin
CET|as-zone Test/Berlin
Poland|as-zone Test/Berlin
EST5EDT|native
CET-1CES|native
ESTEDT|native
EST5:30EDT|native
AAA-1:30BBB|native
EST5EDT,|native
TEXTS

rule_json() { env -u TZ "$PLAN" --count 0 --json -- "$1" 2>/dev/null | sed -n '/"rule"/,/SHIFT/p' | sed 's/"STD_NAME.*"DST_NAME": "[^"]*"//'; }
defaults=$(env -u TZ "$PLAN" --count 0 --json | sed -n '/"rule"/,/SHIFT/p' | sed 's/"STD_NAME.*"DST_NAME": "[^"]*"//')

while IFS='|' read -r text what; do
  text=${text//@TZDIR@/$TZDIR}
  case $what in
    "as-zone "*)
      zone=${what#as-zone }
      cases=$((cases + 1))
      got=$(rule_json "$text")
      [ -n "$got" ] && [ "$got" = "$(rule_json "$zone")" ] || fail "$text: not read as the zone $zone: $got"
      ;;
    native)
      cases=$((cases + 1))
      [ "$(rule_json "$text")" = "$defaults" ] || fail "$text: not the built-in items as before: $(rule_json "$text")"
      ;;
    *)
      run_case "plan $text" 2 "^seasonal-clock-plan: in the parameter: $what" env -u TZ "$PLAN" --count 0 -- "$text"
      run_case "daemon $text" 2 "^seasonal-clock-daemon: in the parameter: $what" env -u TZ "${SAFE_DAEMON[@]}" "$text"
      run_case "daemon TZ=$text" 2 "^seasonal-clock-daemon: in TZ: $what" env TZ="$text" "${SAFE_DAEMON[@]}"
      ;;
  esac
done <"$WORK/texts"

# A zone without daylight time is no refusal: the daemon waits for its file
# to change (zone_follow.sh), and the plan says so.
cases=$((cases + 1))
env -u TZ "$PLAN" --from 2027-01-01 Test/Tokyo >"$WORK/tokyo.out" 2>"$WORK/tokyo.err" ||
  fail "plan Test/Tokyo: status $?: $(cat "$WORK/tokyo.err")"
[ "$(cat "$WORK/tokyo.err")" = "seasonal-clock-plan: note: the zone has no transition after 2027-01-01 00:00:00.000: the daemon waits for its file to change, and follows the change" ] ||
  fail "plan Test/Tokyo: note '$(cat "$WORK/tokyo.err")'"

# TZ and the rule file are trimmed as the parameter is; a refusal from the
# rule file names it.
cases=$((cases + 1))
from_tz=$(TZ='CET-1CEST,M3.5.0,M10.5.0/3  ' "$PLAN" --count 0 --json | sed -n '/"rule"/,/SHIFT/p' | sed 's/"STD_NAME.*"DST_NAME": "[^"]*"//')
[ -n "$from_tz" ] && [ "$from_tz" = "$(rule_json CET-1CEST,M3.5.0,M10.5.0/3)" ] || fail "TZ with trailing blanks: $from_tz"
run_case "daemon rule file London" 2 '^seasonal-clock-daemon: in TZ of the rule file /etc/default/seasonal-clock-daemon: London: ' \
  env TZ='London ' SCD_RULE_FILE=/etc/default/seasonal-clock-daemon "${SAFE_DAEMON[@]}"

# A text the daemon reads goes on to the start-up: without CAP_SYS_TIME that
# ends with status 11, not 2 and not 0.
run_case "daemon Poland, read" 11 '^seasonal-clock-daemon: cannot set the clock: ' env -u TZ "${SAFE_DAEMON[@]}" Poland

# -h and -V are --help and --version; --help with more words is no option.
for program in "$DAEMON" "$PLAN"; do
  for option in -h -V; do
    cases=$((cases + 1))
    out=$("$program" "$option" 2>&1) || fail "$program $option: status $?"
    long=--help
    [ "$option" = -V ] && long=--version
    [ "$out" = "$("$program" "$long")" ] || fail "$program $option is not $long"
  done
done
run_case "daemon --help extra" 2 '^seasonal-clock-daemon: in the parameter: --help extra: no such option' env -u TZ "${SAFE_DAEMON[@]}" --help extra

# The packaged unit names the file the rule belongs in: without a rule there
# the daemon refuses to start, rather than run the built-in rule.
run_case "daemon unconfigured" 2 '^seasonal-clock-daemon: no rule: put one line TZ=RULE into /etc/default/seasonal-clock-daemon ' \
  env -u TZ SCD_RULE_FILE=/etc/default/seasonal-clock-daemon "${SAFE_DAEMON[@]}"
run_case "daemon unconfigured, TZ empty" 2 '^seasonal-clock-daemon: no rule: ' \
  env TZ= SCD_RULE_FILE=/etc/default/seasonal-clock-daemon "${SAFE_DAEMON[@]}"
run_case "daemon configured by the unit's file" 11 '^seasonal-clock-daemon: cannot set the clock: ' \
  env TZ=Test/Berlin SCD_RULE_FILE=/etc/default/seasonal-clock-daemon "${SAFE_DAEMON[@]}"
finish
