#!/usr/bin/env python3
"""For every zone of the tz database whose footer keeps daylight-saving time,
compare the shifts that seasonal-clock-plan makes for the zone name with the
shifts Python's zoneinfo gives for that zone, year by year.

A few zones list transitions ahead of time that depart from their own yearly
rule (Asia/Gaza and Asia/Hebron stop daylight time for Ramadan from 2036 on).
No single yearly rule can follow those; such years are compared with the C
library's reading of the zone's rule instead, and listed in the output.

usage: compare_zones.py PLAN [--tzdir DIR] [--first YEAR] [--last YEAR]"""

import argparse
import os
import sys
from concurrent.futures import ProcessPoolExecutor

from shift_lists import (by_year, differences, followable, libc_offsets, offset_shifts, plan_shifts, skip,
                         zoneinfo_offsets)


def dst_zones(tzdir):
    """(name, footer) of every TZif file of version 2 or later whose footer
    has a daylight-saving rule (links included)."""
    zones = []
    for root, dirs, files in os.walk(tzdir):
        dirs[:] = sorted(d for d in dirs if root != tzdir or d not in ("posix", "right"))
        for file in sorted(files):
            path = os.path.join(root, file)
            with open(path, "rb") as f:
                data = f.read()
            if not data.startswith(b"TZif") or data[4:5] < b"2" or not data.endswith(b"\n"):
                continue
            footer = data[data.rstrip(b"\n").rfind(b"\n") + 1:-1].decode("ascii", "replace")
            if "," in footer:
                zones.append((os.path.relpath(path, tzdir), footer))
    return zones


def compare_zone(plan, tzdir, first, last, name, footer):
    """(shifts compared, transitions left out, years departing from the rule,
    shifts in those years, mismatch texts) for one zone."""
    import zoneinfo
    zoneinfo.reset_tzpath([tzdir])
    env = dict(os.environ, TZDIR=tzdir)
    env.pop("TZ", None)
    # A name without '/' would be read as a native rule text; ':' marks it as a zone.
    rule_text = name if "/" in name else ":" + name
    try:
        got = plan_shifts(plan, rule_text, first, last, env)
    except RuntimeError as error:
        return 0, 0, [], 0, [f"{name}: {error}"]
    expected, dropped = followable(offset_shifts(zoneinfo_offsets(zoneinfo.ZoneInfo(name)), first, last))
    if got == expected:
        return len(got), len(dropped), [], 0, []
    # Years where the listed transitions depart from the zone's own rule.
    by_rule, _ = followable(offset_shifts(libc_offsets(footer), first, last))
    got_years, zone_years, rule_years = by_year(got), by_year(expected), by_year(by_rule)
    departed, departed_shifts, failures = [], 0, []
    for year in range(first, last + 1):
        g, z, r = got_years.get(year, []), zone_years.get(year, []), rule_years.get(year, [])
        if z != r and g == r:
            departed.append(year)
            departed_shifts += len(g)
        elif g != z:
            failures.append(f"{rule_text} ({footer}) in {year}:\n{differences(g, z)}")
    return len(got), len(dropped), departed, departed_shifts, failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("plan")
    parser.add_argument("--tzdir", default="/usr/share/zoneinfo")
    parser.add_argument("--first", type=int, default=2027)
    parser.add_argument("--last", type=int, default=2040)
    args = parser.parse_args()
    try:
        import zoneinfo  # noqa: F401
    except ImportError:
        skip(f"Python {sys.version.split()[0]} has no zoneinfo module (3.9 or later needed)")
    if not os.path.isdir(args.tzdir):
        skip(f"no tz database at {args.tzdir} (Debian package tzdata)")
    zones = dst_zones(args.tzdir)
    if not zones:
        skip(f"no zone in {args.tzdir} keeps daylight-saving time")

    compared = dropped = departed_shifts = 0
    departures, failures = [], []
    with ProcessPoolExecutor() as pool:
        results = pool.map(compare_zone, *zip(*[(args.plan, args.tzdir, args.first, args.last, name, footer)
                                               for name, footer in zones]))
        for (name, _), (n, d, years, shifts, zone_failures) in zip(zones, results):
            compared += n
            dropped += d
            departed_shifts += shifts
            failures += zone_failures
            if years:
                departures.append(f"{name} {years[0]}..{years[-1]}" if len(years) > 1 else f"{name} {years[0]}")

    rules = len({footer for _, footer in zones})
    print(f"{len(zones)} zone names ({rules} distinct rules), {compared} shifts of {args.first}..{args.last} compared")
    if dropped:
        print(f"{dropped} transitions less than a day after the one before were left out (the daemon pauses a day)")
    if departures:
        print(f"{departed_shifts} of them in years where the tz data departs from the zone's yearly rule, "
              f"compared with the C library's reading of that rule: {', '.join(departures)}")
    for failure in failures[:20]:
        print("MISMATCH " + failure)
    print(f"{len(failures)} mismatches" + (" (the first 20 shown)" if len(failures) > 20 else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
