#!/usr/bin/env python3
"""Every zone of this machine's tz database, compiled again by zic with
-b slim from the database's own source (tzdata.zi) into a scratch directory,
must give the same plan as the machine's own file of that zone over the
years compared: the same text, the same messages and the same exit status.
A slim file stops listing transitions where its footer's rule takes over,
where the machine's (fat) file lists them up to 2037, so this is the test
that the footer holds only after the file's last transition and that both
forms give one timeline.

Where the plans differ, Python's zoneinfo reads both files: a zone whose two
files give other offsets (an older zic writes some slim files wrongly) is
left out and named, not counted as agreeing.

A plan refused from the first year (a change of the zone's past that the
daemon could not serve) is compared too, and the plan is then run again
from each later year a refusal names, so that the years after it are
compared as well.

usage: compare_slim.py PLAN [--tzdir DIR] [--zic ZIC] [--first YEAR] [--last YEAR]"""

import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor
from datetime import datetime, timezone

from shift_lists import report, skip

REFUSED_AT = re.compile(r"the (?:start|end) at \d{4}-\d\d-\d\d \d\d:\d\d:\d\d, then the (?:start|end) at "
                        r"(\d{4})-\d\d-\d\d")


def tzif_names(tzdir):
    """Every TZif file under the directory, as zone names."""
    names = []
    for root, dirs, files in os.walk(tzdir):
        dirs.sort()
        for file in sorted(files):
            path = os.path.join(root, file)
            with open(path, "rb") as f:
                if f.read(4) == b"TZif":
                    names.append(os.path.relpath(path, tzdir))
    return names


def transition_count(path):
    """The number of transitions in the 64-bit data block of a TZif file."""
    with open(path, "rb") as f:
        data = f.read()
    counts = [int.from_bytes(data[20 + 4 * i:24 + 4 * i], "big") for i in range(6)]
    isut, isstd, leap, time, types, chars = counts
    at = 44 + time * 5 + types * 6 + chars + leap * 8 + isstd + isut
    return int.from_bytes(data[at + 32:at + 36], "big")


def plan(plan_tool, tzdir, rule_text, first, last):
    env = dict(os.environ, TZDIR=tzdir)
    env.pop("TZ", None)
    result = subprocess.run([plan_tool, "--from", f"{first}-01-01", "--until", f"{last + 1}-01-01", "--", rule_text],
                            capture_output=True, text=True, env=env)
    return result.returncode, result.stdout, result.stderr


def files_differ(fat, slim, name, first, last):
    """Whether Python's zoneinfo reads other offsets from the two files in the
    years, hour by hour (a zic that writes a slim file wrongly)."""
    import zoneinfo
    with open(os.path.join(fat, name), "rb") as f:
        fat_zone = zoneinfo.ZoneInfo.from_file(f)
    with open(os.path.join(slim, name), "rb") as f:
        slim_zone = zoneinfo.ZoneInfo.from_file(f)
    start = int(datetime(first, 1, 1, tzinfo=timezone.utc).timestamp())
    stop = int(datetime(last + 1, 1, 2, tzinfo=timezone.utc).timestamp())
    return any(datetime.fromtimestamp(t, fat_zone).utcoffset() != datetime.fromtimestamp(t, slim_zone).utcoffset()
               for t in range(start, stop, 3600))


def compare_zone(plan_tool, fat, slim, first, last, name):
    """(plans compared, passes compared, mismatch texts, whether the files
    themselves differ) for one zone name."""
    rule_text = name if "/" in name else ":" + name
    plans = passes = 0
    year = first
    while year <= last:
        got_fat = plan(plan_tool, fat, rule_text, year, last)
        got_slim = plan(plan_tool, slim, rule_text, year, last)
        plans += 1
        if got_fat != got_slim:
            if files_differ(fat, slim, name, first, last):
                return plans, passes, [], True
            diff = difflib.unified_diff(f"exit {got_fat[0]}\n{got_fat[1]}{got_fat[2]}".splitlines(),
                                        f"exit {got_slim[0]}\n{got_slim[1]}{got_slim[2]}".splitlines(),
                                        "fat", "slim", lineterm="", n=1)
            return plans, passes, [f"{rule_text} from {year}:\n  " + "\n  ".join(list(diff)[:16])], False
        passes += sum(1 for line in got_fat[1].splitlines() if " -> " in line)
        refused = REFUSED_AT.search(got_fat[2])
        if not refused:
            break
        year = max(year + 1, int(refused.group(1)) + 1)
    return plans, passes, [], False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("plan")
    parser.add_argument("--tzdir", default="/usr/share/zoneinfo")
    parser.add_argument("--zic", default=shutil.which("zic") or shutil.which("zic", path="/usr/sbin:/sbin"))
    parser.add_argument("--first", type=int, default=1970)
    parser.add_argument("--last", type=int, default=2100)
    args = parser.parse_args()
    try:
        import zoneinfo  # noqa: F401
    except ImportError:
        skip(f"Python {sys.version.split()[0]} has no zoneinfo module (3.9 or later needed)")
    source = os.path.join(args.tzdir, "tzdata.zi")
    if not os.path.isfile(source):
        skip(f"no tz database source at {source} (Debian package tzdata)")
    if not args.zic:
        skip("no zic (Debian package libc-bin)")

    with tempfile.TemporaryDirectory(prefix="scd-slim-") as scratch:
        compiled = subprocess.run([args.zic, "-b", "slim", "-d", scratch, source], capture_output=True, text=True)
        if compiled.returncode != 0:
            print(f"zic -b slim failed: {compiled.stderr.strip()}")
            return 1
        names = [n for n in tzif_names(scratch) if os.path.isfile(os.path.join(args.tzdir, n))]
        if not names:
            skip(f"no zone of {scratch} is also in {args.tzdir}")
        thinner = sum(1 for n in names
                      if transition_count(os.path.join(scratch, n)) < transition_count(os.path.join(args.tzdir, n)))
        plans = passes = 0
        failures, differing = [], []
        with ProcessPoolExecutor() as pool:
            for name, (p, n, zone_failures, differ) in zip(names, pool.map(
                    compare_zone, *zip(*[(args.plan, args.tzdir, scratch, args.first, args.last, name)
                                         for name in names]))):
                plans += p
                passes += n
                failures += zone_failures
                if differ:
                    differing.append(name)

    print(f"{len(names) - len(differing)} zone names of {source} compiled -b slim, {thinner} of all "
          f"{len(names)} with fewer transitions than {args.tzdir}'s own file: {plans} plans of {args.first}..{args.last} ({passes} passes) compared, "
          "each the same text, messages and status from both files")
    if differing:
        print(f"{len(differing)} left out, whose files zoneinfo reads differently in those years "
              f"(this zic writes them otherwise): {', '.join(differing)}")
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
