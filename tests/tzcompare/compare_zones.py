#!/usr/bin/env python3
"""For every zone of the tz database with a change ahead (a footer that keeps
daylight-saving time, or offset changes its file lists after the first year
compared), compare the shifts that seasonal-clock-plan makes for the zone
name with the shifts Python's zoneinfo gives for that zone, year by year.
Every year must agree exactly: the changes a file lists ahead of its rule
(in tzdata 2025, Africa/Casablanca's Ramadan and Asia/Gaza's from 2036 on) are
followed as zoneinfo follows them.

usage: compare_zones.py PLAN [--tzdir DIR] [--first YEAR] [--last YEAR]"""

import argparse
import os
import struct
import sys
from concurrent.futures import ProcessPoolExecutor
from datetime import datetime, timezone

from shift_lists import differences, followable, offset_shifts, plan_shifts, report, skip, zoneinfo_offsets


def listed_change_times(data):
    """The UT instant of each offset change in the version 2+ data block of a
    TZif file."""
    def counts(at):
        return struct.unpack(">6L", data[at + 20:at + 44])
    isut, isstd, leap, time, types, chars = counts(0)
    at = 44 + time * 5 + types * 6 + chars + leap * 8 + isstd + isut
    isut, isstd, leap, time, types, chars = counts(at)
    at += 44
    times = struct.unpack(f">{time}q", data[at:at + 8 * time])
    indices = data[at + 8 * time:at + 9 * time]
    at += 9 * time
    offsets = [struct.unpack(">l", data[at + 6 * i:at + 6 * i + 4])[0] for i in range(types)]
    changes, before = [], offsets[0] if offsets else 0
    for t, i in zip(times, indices):
        if offsets[i] != before:
            changes.append(t)
        before = offsets[i]
    return changes


def zones_with_changes(tzdir, first_year):
    """(name, footer, listed changes from first_year on) of every TZif file of
    version 2 or later that has a change ahead (links included)."""
    since = int(datetime(first_year, 1, 1, tzinfo=timezone.utc).timestamp())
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
            ahead = sum(1 for t in listed_change_times(data) if t >= since)
            if "," in footer or ahead:
                zones.append((os.path.relpath(path, tzdir), footer, ahead))
    return zones


def compare_zone(plan, tzdir, first, last, name, footer):
    """(shifts compared, transitions left out, mismatch texts) for one zone."""
    import zoneinfo
    zoneinfo.reset_tzpath([tzdir])
    env = dict(os.environ, TZDIR=tzdir)
    env.pop("TZ", None)
    # A name without '/' would be read as a native rule text; ':' marks it as a zone.
    rule_text = name if "/" in name else ":" + name
    try:
        got = plan_shifts(plan, rule_text, first, last, env)
    except RuntimeError as error:
        return 0, 0, [f"{name}: {error}"]
    expected, dropped = followable(offset_shifts(zoneinfo_offsets(zoneinfo.ZoneInfo(name)), first, last))
    if got == expected:
        return len(got), len(dropped), []
    return len(got), len(dropped), [f"{rule_text} ({footer}):\n{differences(got, expected)}"]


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
    zones = zones_with_changes(args.tzdir, args.first)
    if not zones:
        skip(f"no zone in {args.tzdir} has a change ahead")

    compared = dropped = 0
    failures = []
    with ProcessPoolExecutor() as pool:
        results = pool.map(compare_zone, *zip(*[(args.plan, args.tzdir, args.first, args.last, name, footer)
                                               for name, footer, _ in zones]))
        for n, d, zone_failures in results:
            compared += n
            dropped += d
            failures += zone_failures

    rules = len({footer for _, footer, _ in zones})
    without_dst = sorted(name for name, footer, _ in zones if "," not in footer)
    print(f"{len(zones)} zone names ({rules} distinct footers), {compared} shifts of {args.first}..{args.last} "
          "compared with zoneinfo, each year exactly")
    print(f"{sum(1 for *_, ahead in zones if ahead)} of them list changes from {args.first} on; "
          f"{len(without_dst)} keep no daylight-saving time in their footer: {', '.join(without_dst)}")
    for name in ("Africa/Casablanca", "Africa/El_Aaiun", "Asia/Gaza", "Asia/Hebron"):
        ahead = next((a for n, _, a in zones if n == name), None)
        if ahead is not None:
            print(f"  {name}: {ahead} listed changes from {args.first} on")
    return report(failures, dropped)


if __name__ == "__main__":
    sys.exit(main())
