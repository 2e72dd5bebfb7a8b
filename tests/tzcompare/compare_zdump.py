#!/usr/bin/env python3
"""Every zone of the tz database, given to seasonal-clock-plan as a user
writes its name (America/New_York, Poland, CET, EST5EDT: no ':' added),
against zdump, the C library's own reading of the zone: every zone with a
change in the years compared must make the shifts zdump lists, year by year.
The native texts that are also zone names (EST5EDT, CST6CDT, MST7MDT,
PST8PDT) read as the native form, as documented: they are reported, the
plan tool's note must name the ':' form, and that form must agree.

usage: compare_zdump.py PLAN [--tzdir DIR] [--first YEAR] [--last YEAR]"""

import argparse
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor
from datetime import datetime, timedelta

from shift_lists import STAMP, differences, followable, plan_shifts, report, skip

ZDUMP_TIME = "%a %b %d %H:%M:%S %Y"


def zone_names(tzdir):
    """Every TZif file of the directory (links included), posix/ and right/ aside."""
    names = []
    for root, dirs, files in os.walk(tzdir):
        dirs[:] = sorted(d for d in dirs if root != tzdir or d not in ("posix", "right"))
        for file in sorted(files):
            path = os.path.join(root, file)
            with open(path, "rb") as f:
                if f.read(4) == b"TZif":
                    names.append(os.path.relpath(path, tzdir))
    return names


def zdump_shifts(name, first, last, env):
    """The shifts zdump lists for the zone, as (clock_before, clock_after,
    seconds) with clock_before in the years: zdump -v gives each transition
    as the second before it and the second it takes effect."""
    out = subprocess.run(["zdump", "-v", "-c", f"{first - 1},{last + 2}", name],
                         capture_output=True, text=True, env=env, check=True).stdout
    lines = []
    for line in out.splitlines():
        if " UT = " not in line:
            continue
        local = line.split(" UT = ", 1)[1]
        words = local.split()
        when = datetime.strptime(" ".join(words[:5]), ZDUMP_TIME)
        gmtoff = int(local.rsplit("gmtoff=", 1)[1])
        lines.append((when, gmtoff))
    shifts = []
    for (before, old), (after, new) in zip(lines[0::2], lines[1::2]):
        clock_before = before + timedelta(seconds=1)
        if new != old and first <= clock_before.year <= last:
            shifts.append((clock_before.strftime(STAMP), after.strftime(STAMP), new - old))
    return shifts


def plan_form(plan, name, env):
    """The form the plan tool reads the text in, and its note."""
    result = subprocess.run([plan, "--json", "--count", "0", "--", name], capture_output=True, text=True, env=env)
    document = json.loads(result.stdout) if result.stdout.strip() else {}
    return document.get("form"), document.get("note", "")


def compare_zone(plan, tzdir, first, last, name):
    """(name, shifts compared, transitions left out, native note or None, mismatch text or None)."""
    env = dict(os.environ, TZDIR=tzdir)
    env.pop("TZ", None)
    expected, dropped = followable(zdump_shifts(name, first, last, env))
    if not expected:
        return name, 0, 0, None, None
    form, note = plan_form(plan, name, env)
    # A native text: the ':' its note names must follow the zone.
    text = ":" + name if form == "native" else name
    try:
        got = plan_shifts(plan, text, first, last, env)
    except RuntimeError as error:
        return name, 0, len(dropped), None, str(error)
    if got != expected:
        return name, len(got), len(dropped), None, f"{text}:\n{differences(got, expected)}"
    return name, len(got), len(dropped), note if form == "native" else None, None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("plan")
    parser.add_argument("--tzdir", default="/usr/share/zoneinfo")
    parser.add_argument("--first", type=int, default=2027)
    parser.add_argument("--last", type=int, default=2040)
    args = parser.parse_args()
    if shutil.which("zdump") is None:
        skip("zdump is missing (Debian package libc-bin)")
    if not os.path.isdir(args.tzdir):
        skip(f"no tz database at {args.tzdir} (Debian package tzdata)")
    names = zone_names(args.tzdir)
    if not names:
        skip(f"no zone file in {args.tzdir}")

    compared = dropped = with_changes = 0
    natives, failures = [], []
    with ProcessPoolExecutor() as pool:
        for name, n, d, note, failure in pool.map(compare_zone, *zip(*[(args.plan, args.tzdir, args.first, args.last, name)
                                                                        for name in names])):
            compared += n
            dropped += d
            if n or note is not None or failure:
                with_changes += 1
            if note is not None:
                natives.append((name, note))
            if failure:
                failures.append(failure)

    print(f"{len(names)} zone names, {with_changes} with a change in {args.first}..{args.last}; "
          f"{compared} shifts compared with zdump, each year exactly, the names given as written")
    for name, note in natives:
        print(f"EXCEPTED {name}: read as the native form, as documented ({'' if note else 'no '}note); "
              f":{name} agrees with zdump")
        if f":{name}" not in note:
            failures.append(f"{name}: read as the native form, and the plan's note does not name :{name}")
    return report(failures, dropped)


if __name__ == "__main__":
    sys.exit(main())
