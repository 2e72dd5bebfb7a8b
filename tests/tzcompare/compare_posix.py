#!/usr/bin/env python3
"""For a table of POSIX TZ strings given directly as the rule text, compare
the shifts that seasonal-clock-plan makes with the C library's own reading of
the same string (TZ=... with localtime), year by year.

usage: compare_posix.py PLAN [--first YEAR] [--last YEAR]"""

import argparse
import os
import sys

from shift_lists import differences, followable, libc_offsets, offset_shifts, plan_shifts, skip

RULES = [
    # what the tz database writes
    "CET-1CEST,M3.5.0,M10.5.0/3",
    "EST5EDT,M3.2.0,M11.1.0",
    "AEST-10AEDT,M10.1.0,M4.1.0/3",            # southern: the end comes first in the year
    "NZST-12NZDT,M9.5.0,M4.1.0/3",
    "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45",
    "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",     # a 30-minute shift
    "<+00>0<+02>-2,M3.5.0/1,M10.5.0/3",         # a two-hour shift
    "IST-1GMT0,M10.5.0,M3.5.0/1",               # negative daylight saving
    "EET-2EEST,M3.4.4/50,M10.4.4/50",           # 50 hours after a Thursday
    "IST-2IDT,M3.4.4/26,M10.5.0",
    "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",          # an hour before midnight of a Sunday
    "<-04>4<-03>,M9.1.6/24,M4.1.6/24",
    "EET-2EEST,M4.5.5/0,M10.5.4/24",
    "NST3:30NDT,M3.2.0,M11.1.0",
    "CST5CDT,M3.2.0/0,M11.1.0/1",
    # written by hand
    "EST5EDT,M3.2.0/2:00:00,M11.1.0/2:00:00",
    "AAA3BBB,M3.1.0/-100,M10.1.0/150",
    "AAA+3:15:30BBB+2:15:30,M2.2.6/23:59:59,M11.4.3/0:00:01",
    "XXX-5:30YYY-6,M1.1.1/12,M12.5.5/12",
    "AAA0BBB-0:20,M4.3.2/+1:30,M9.2.4/-0:30",
    "UUU-14VVV-15,M5.5.6/167,M8.1.0/-167",
    "WIN2SUM3,M10.1.0/1,M4.1.0/2",              # negative, southern
    "<A-1>1<B+1>0,M3.5.0,M10.5.0",
    "LONGNAME0LONGERNAME-9:06:07,M3.5.0,M10.5.0",  # the largest shift, 32767 s
    "AAA0BBB,M2.4.4/-167,M11.4.4/167",          # times carried across months
]
# Times carried across the new year are left out: the C library decides
# daylight time within each calendar year, so it ends such a season at the
# year's boundary instead of at the instant the rule names.


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("plan")
    parser.add_argument("--first", type=int, default=2027)
    parser.add_argument("--last", type=int, default=2040)
    args = parser.parse_args()
    if not hasattr(__import__("time"), "tzset"):
        skip("this Python has no time.tzset")
    env = dict(os.environ)
    env.pop("TZ", None)

    failures, compared = [], 0
    for rule in RULES:
        try:
            got = plan_shifts(args.plan, rule, args.first, args.last, env)
        except RuntimeError as error:
            failures.append(str(error))
            continue
        expected, dropped = followable(offset_shifts(libc_offsets(rule), args.first, args.last))
        if len(expected) < 2 * (args.last - args.first + 1) - 1:
            failures.append(f"{rule}: the C library finds only {len(expected)} shifts; is the string valid?")
        elif got != expected:
            failures.append(f"{rule}:\n{differences(got, expected)}")
        else:
            compared += len(got)
    print(f"{len(RULES)} POSIX rules, {compared} shifts of {args.first}..{args.last} compared with the C library")
    for failure in failures:
        print("MISMATCH " + failure)
    print(f"{len(failures)} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
