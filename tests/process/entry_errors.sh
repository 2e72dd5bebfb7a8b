# shellcheck shell=bash
# Every class of unusable parameter or rule ends at once with status 2 and one
# line naming the problem, before the clock is touched.
source "$(dirname "$0")/lib.sh"

long=$(head -c 32768 /dev/zero | tr '\0' x)
declare -A rules=(
  [not-a-number]='EST5EDT,4,1,x,3600|in the parameter: rule item 3 \(START_DAY\) at position 13: "x" is not a whole number'
  [out-of-field-range]='EST5EDT,4,12|in the parameter: rule item 2 \(START_WEEK\) at position 11: 12 is outside -9 to 9'
  [month-13]='EST5EDT,13|in the parameter: START_MONTH 13 is outside 1 to 12'
  [time-86400]='EST5EDT,4,1,0,86400|in the parameter: START_TIME 86400 is outside 0 to 86399'
  [shift-40000]='EST5EDT,4,1,0,3600,10,-1,0,7200,40000|in the parameter: rule item 9 \(SHIFT\) at position 33: 40000 is outside 0 to 32767$'
  [day-of-month-0]='EST5EDT,4,0,0|in the parameter: START_DAY 0 is outside 1 to 31'
  [day-of-month-32]='EST5EDT,4,0,32|in the parameter: rule item 3 \(START_DAY\) at position 13: 32 is outside -9 to 31'
  [parameter-32768]="$long|the parameter text is longer than 32767 characters"
)
for name in "${!rules[@]}"; do
  rule=${rules[$name]%%|*}
  pattern=${rules[$name]#*|}
  run_case "daemon $name" 2 "^seasonal-clock-daemon: $pattern" env -u TZ "${SAFE_DAEMON[@]}" "$rule"
  run_case "plan $name" 2 "^seasonal-clock-plan: $pattern" env -u TZ "$PLAN" --count 0 -- "$rule"
  cases=$((cases + 1))
  out=$(env -u TZ "$PLAN" --count 0 --json -- "$rule" 2>/dev/null)
  grep -q '"error": {"exit_status": 2, "message": ' <<<"$out" || fail "plan $name: no error object in $out"
done

# The same rules through TZ, with no parameter.
run_case "daemon TZ month-13" 2 '^seasonal-clock-daemon: in TZ: START_MONTH 13' env TZ='EST5EDT,13' "${SAFE_DAEMON[@]}"
run_case "daemon blank parameter, TZ time-86400" 2 '^seasonal-clock-daemon: in TZ: START_TIME 86400' env TZ='EST5EDT,4,1,0,86400' "${SAFE_DAEMON[@]}" '   '
run_case "plan TZ month-13" 2 '^seasonal-clock-plan: in TZ: START_MONTH 13' env TZ='EST5EDT,13' "$PLAN" --count 0
run_case "plan bad option" 1 '^seasonal-clock-plan: unknown option --bogus' "$PLAN" --bogus

# --help and --version print to standard output and exit 0.
for program in "$DAEMON" "$PLAN"; do
  for option in --help --version; do
    cases=$((cases + 1))
    out=$("$program" "$option" 2>&1) || fail "$program $option: status $?"
    [ -n "$out" ] || fail "$program $option printed nothing"
  done
done
# Started as root, the daemon becomes its user before it reads the rule
# (an unusable one here): without that user, or with one of uid 0, it ends
# at once with status 67 and says how to make one.
if [ "$(id -u)" -eq 0 ]; then
  while IFS='|' read -r name user pattern; do
    run_case "daemon as root, $name" 67 "^seasonal-clock-daemon: started as root, it runs as the user $pattern" \
      env SCD_USER="$user" "${SAFE_DAEMON[@]}" 'EST5EDT,13'
  done <<TABLE
SCD_USER naming no user|no-such-user-of-scd|no-such-user-of-scd that SCD_USER names, which this machine does not have: create it, or name another user with SCD_USER=NAME$
SCD_USER naming root|root|root, which has uid 0: it never runs confined as root; name another user with SCD_USER=NAME$
TABLE
  # A mistake of the command line is told as such, before the user is looked
  # up: an option, or an option-like word among the rule's words.
  while IFS='|' read -r name pattern words; do
    # shellcheck disable=SC2086 # the words are split on purpose
    run_case "daemon as root, no user, $name" 2 "^seasonal-clock-daemon: in the parameter: $pattern" \
      env SCD_USER=no-such-user-of-scd "${SAFE_DAEMON[@]}" $words
  done <<TABLE
an option|--bogus: no such option; a rule text does not begin with "-"$|--bogus
an option before a rule|--help Europe/Berlin: no such option|--help Europe/Berlin
an option after a rule|-v: no such option; the rule text is the one parameter|Europe/Berlin -v
TABLE
  if ! getent passwd seasonal-clock-daemon >/dev/null; then
    run_case "daemon as root, no user seasonal-clock-daemon" 67 \
      "^seasonal-clock-daemon: started as root, it runs as the user seasonal-clock-daemon, which this machine does not have: create it with systemd-sysusers .* adduser --system .*; or name another user with SCD_USER=NAME$" \
      env -u SCD_USER "${SAFE_DAEMON[@]}" 'EST5EDT,13'
  fi
fi
finish
