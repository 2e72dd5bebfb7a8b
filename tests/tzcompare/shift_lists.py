"""Lists of clock shifts, from seasonal-clock-plan and from independent
readings of the same rules (Python's zoneinfo, the C library's TZ handling).

A shift is (clock_before, clock_after, seconds): the local wall-clock reading
just before the transition, the reading just after, and the amount. On a
clock that keeps local wall time, the reading before a start is standard
time and the reading before an end is daylight time, which is exactly the
local time in the offset that held before the transition."""

import json
import os
import subprocess
import sys
import time
from datetime import datetime, timedelta, timezone

SKIP = 77
ONE_DAY = timedelta(days=1)
STAMP = "%Y-%m-%d %H:%M:%S.000"


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def plan_shifts(plan, rule, first_year, last_year, env=None):
    """The shifts the daemon makes whose clock_before lies in the years."""
    passes = 3 * (last_year - first_year + 2)
    result = subprocess.run(
        [plan, "--json", "--from", f"{first_year - 1}-12-25 00:00:00", "--count", str(passes), "--", rule],
        capture_output=True, text=True, env=env)
    document = json.loads(result.stdout) if result.stdout.strip() else {}
    if result.returncode != 0 or "error" in document:
        raise RuntimeError(f"seasonal-clock-plan {rule!r} exited {result.returncode}: "
                           f"{result.stderr.strip() or document.get('error')}")
    shifts = []
    for p in document["passes"]:
        if p.get("skipped"):
            continue
        before = datetime.strptime(p["clock_before"], "%Y-%m-%d %H:%M:%S.%f")
        if first_year <= before.year <= last_year:
            shifts.append((p["clock_before"], p["clock_after"], p["shift_seconds"]))
    last = document["passes"][-1]
    if last.get("clock_before", last["now"]) < f"{last_year + 1}":
        raise RuntimeError(f"{passes} passes of {rule!r} did not reach {last_year + 1}")
    return shifts


def offset_shifts(offset_at, first_year, last_year):
    """The shifts of an offset function (UTC seconds -> offset east of UTC in
    seconds), found hour by hour and then to the second."""
    start = int(datetime(first_year - 1, 12, 30, tzinfo=timezone.utc).timestamp())
    stop = int(datetime(last_year + 1, 1, 2, tzinfo=timezone.utc).timestamp())
    shifts = []
    t, offset = start, offset_at(start)
    while t < stop:
        step = t + 3600
        new_offset = offset_at(step)
        if new_offset != offset:
            low, high = t, step  # offset holds at low, new_offset at high
            while high - low > 1:
                middle = (low + high) // 2
                if offset_at(middle) == offset:
                    low = middle
                else:
                    high = middle
            before = datetime(1970, 1, 1) + timedelta(seconds=high + offset)
            after = datetime(1970, 1, 1) + timedelta(seconds=high + new_offset)
            if first_year <= before.year <= last_year:
                shifts.append((before.strftime(STAMP), after.strftime(STAMP), new_offset - offset))
            offset = new_offset
        t = step
    return shifts


def zoneinfo_offsets(zone):
    return lambda t: int(datetime.fromtimestamp(t, tz=zone).utcoffset().total_seconds())


def libc_offsets(tz_string):
    """The C library's own reading of a POSIX TZ string."""
    os.environ["TZ"] = tz_string
    time.tzset()
    return lambda t: time.localtime(t).tm_gmtoff


def followable(shifts):
    """The shifts a daemon that pauses one day after each shift can make:
    one that comes less than a day after the last one made is dropped."""
    kept, dropped = [], []
    for shift in shifts:
        if kept and datetime.strptime(shift[0], STAMP) - datetime.strptime(kept[-1][1], STAMP) < ONE_DAY:
            dropped.append(shift)
        else:
            kept.append(shift)
    return kept, dropped


def differences(got, expected, limit=6):
    """A few lines showing where two shift lists part."""
    lines = []
    for i in range(max(len(got), len(expected))):
        g = got[i] if i < len(got) else None
        e = expected[i] if i < len(expected) else None
        if g != e:
            lines.append(f"    plan {g}\n    want {e}")
            if len(lines) >= limit:
                break
    return "\n".join(lines)


def report(failures, dropped=0):
    """Prints the transitions left out and the first 20 mismatches; the exit status."""
    if dropped:
        print(f"{dropped} transitions less than a day after the one before were left out (the daemon pauses a day)")
    for failure in failures[:20]:
        print("MISMATCH " + failure)
    print(f"{len(failures)} mismatches" + (" (the first 20 shown)" if len(failures) > 20 else ""))
    return 1 if failures else 0
