#!/usr/bin/env python3
"""Zone names that cannot serve end seasonal-clock-plan with status 2 and one
clear line, in a temporary zoneinfo directory of crafted files; and, when
strace is at hand, no file outside that directory is opened for them. A zone
is refused only when nothing changes after the reading: one whose file lists
changes ahead of a rule without daylight-saving time is accepted, crafted and
as zic writes it (the test zones' Test/Casablanca; Test/Abolished, whose
last change lies behind, is refused).

usage: check_refusals.py PLAN"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

BERLIN = b"CET-1CEST,M3.5.0,M10.5.0/3"


def tzif(version, footer):
    """A TZif file: one transition, one local time type, the footer."""
    def part(time_format):
        header = b"TZif" + version + bytes(15) + struct.pack(">6L", 0, 0, 0, 1, 1, 4)
        return header + struct.pack(time_format, 1_000_000_000) + b"\0" + struct.pack(">lBB", 0, 0, 0) + b"UTC\0"
    return part(">l") + part(">q") + b"\n" + footer + b"\n"


RAMADAN_2027 = (1_801_965_600, 1_804_989_600)  # UT: +01 to +00 on 7 February, back to +01 on 14 March


def tzif_listing(changes, footer):
    """A TZif file whose version 2 block lists `changes` between the types
    +01 (0) and +00 (1), alternating from +00, and the footer."""
    v1 = b"TZif2" + bytes(15) + struct.pack(">6L", 0, 0, 0, 0, 1, 4) + struct.pack(">lBB", 3600, 0, 0) + b"ZZZ\0"
    header = b"TZif2" + bytes(15) + struct.pack(">6L", 0, 0, 0, len(changes), 2, 4)
    times = b"".join(struct.pack(">q", t) for t in changes)
    indices = bytes((i + 1) % 2 for i in range(len(changes)))
    types = struct.pack(">lBB", 3600, 0, 0) + struct.pack(">lBB", 0, 1, 0)
    return v1 + header + times + indices + types + b"ZZZ\0" + b"\n" + footer + b"\n"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


FROM = "2027-01-01 00:00:00"  # the reading: the plan runs from there
CASES = [
    # (rule text, status, the message after "seasonal-clock-plan: in the parameter: ")
    ("Good/Zone", 0, None),
    (":Link", 0, None),
    ("Ramadan/Zone", 0, None),
    ("Ramadan/Past", 0, None),  # nothing to do: the daemon waits for its file to change
    ("../etc/passwd", 2, 'zone "../etc/passwd": a zone name has no "." or ".." component at position 1'),
    ("/etc/passwd", 2, 'zone "/etc/passwd": its file lies outside the zoneinfo directory'),
    ("Foo/Bar", 2, 'zone "Foo/Bar": unknown zone'),
    ("Asia/Tokyo", 0, None),  # as Ramadan/Past
    ("Not/TZif", 2, 'zone "Not/TZif": its file is not a TZif file'),
    ("Cut/Zone", 2, 'zone "Cut/Zone": its TZif file is truncated'),
    (":Outside", 2, 'zone "Outside": its file lies outside the zoneinfo directory'),
    ("Away/Zone", 2, 'zone "Away/Zone": its file lies outside the zoneinfo directory'),
]
OUTSIDE = {":Outside", "Away/Zone", "../etc/passwd", "/etc/passwd"}
# Zones of the test zones (SCD_TEST_ZONEINFO), as zic writes them: status and message.
COMPILED = [
    ("Test/Casablanca", 0, None),
    ("Test/Abolished", 0, None),  # nothing to do: the daemon waits for its file to change
]


def opened_files(plan, rule, env):
    """The paths the plan tool opens (or tries to) for the rule, by strace;
    None when strace cannot trace here (no ptrace in a container, say)."""
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as log:
        subprocess.run(["strace", "-f", "-qq", "-e", "trace=open,openat,openat2", "-o", log.name, plan, "--count", "0",
                        "--", rule], capture_output=True, env=env)
        opened = [line.split('"')[1] for line in log if '"' in line]
        return opened or None


def refusal_failures(plan, rule, status, message, env):
    """What is wrong with the plan tool's status and message for the rule: a
    list of at most one failure."""
    result = subprocess.run([plan, "--from", FROM, "--count", "0", "--", rule], capture_output=True, text=True, env=env)
    want = f"seasonal-clock-plan: in the parameter: {message}\n" if message else ""
    if result.returncode != status or (message and result.stderr != want):
        return [f"{rule}: status {result.returncode}, stderr {result.stderr!r}; want status {status}, stderr {want!r}"]
    return []


def main():
    plan = sys.argv[1]
    failures = []
    root = os.path.realpath(tempfile.mkdtemp(prefix="scd-refusals-"))
    try:
        zoneinfo = os.path.join(root, "zoneinfo")
        outside = os.path.join(root, "outside")
        write(os.path.join(outside, "Zone"), tzif(b"2", BERLIN))
        write(os.path.join(zoneinfo, "Good", "Zone"), tzif(b"2", BERLIN))
        write(os.path.join(zoneinfo, "Asia", "Tokyo"), tzif(b"2", b"JST-9"))
        write(os.path.join(zoneinfo, "Not", "TZif"), b"# zone.tab\n")
        write(os.path.join(zoneinfo, "Cut", "Zone"), tzif(b"2", BERLIN)[:60])
        write(os.path.join(zoneinfo, "Ramadan", "Zone"), tzif_listing(RAMADAN_2027, b"<+01>-1"))
        write(os.path.join(zoneinfo, "Ramadan", "Past"), tzif_listing([t - 5 * 365 * 86400 for t in RAMADAN_2027],
                                                                      b"<+01>-1"))
        os.symlink("Good/Zone", os.path.join(zoneinfo, "Link"))
        os.symlink(os.path.join(outside, "Zone"), os.path.join(zoneinfo, "Outside"))
        os.symlink(outside, os.path.join(zoneinfo, "Away"))
        env = dict(os.environ, TZDIR=zoneinfo)
        env.pop("TZ", None)

        for rule, status, message in CASES:
            failures += refusal_failures(plan, rule, status, message, env)
        print(f"{len(CASES)} zone names checked as processes")

        # The crafted Ramadan: both changes made, back an hour and forward again.
        result = subprocess.run([plan, "--from", FROM, "--count", "2", "--json", "--", "Ramadan/Zone"],
                                capture_output=True, text=True, env=env)
        shifts = [(p.get("clock_before"), p.get("shift_seconds")) for p in json.loads(result.stdout or "{}")
                  .get("passes", [])]
        want = [("2027-02-07 03:00:00.000", -3600), ("2027-03-14 02:00:00.000", 3600)]
        if shifts != want:
            failures.append(f"Ramadan/Zone: shifts {shifts}, want {want}")

        compiled = dict(env, TZDIR=os.environ["SCD_TEST_ZONEINFO"])
        for zone, status, message in COMPILED:
            failures += refusal_failures(plan, zone, status, message, compiled)
        print(f"{len(COMPILED)} zones as zic writes them checked")

        if shutil.which("strace") is None:
            print("strace not found: the check of opened files is left out (Debian package strace)")
        else:
            traced = 0
            for rule in sorted(OUTSIDE):
                opened = opened_files(plan, rule, env)
                if opened is None:
                    print("strace cannot trace here: the check of opened files is left out")
                    break
                traced += 1
                for path in opened:
                    resolved = os.path.realpath(path)  # as the kernel followed it
                    # The directory itself is opened too: its files are opened beneath it.
                    inside = resolved == zoneinfo or resolved.startswith(zoneinfo + "/")
                    if (resolved.startswith(root) and not inside) or resolved == "/etc/passwd":
                        failures.append(f"{rule}: opened {path} ({resolved}), outside the zoneinfo directory")
            if traced:
                print(f"{traced} refused names traced; files opened outside the zoneinfo directory are failures")
    finally:
        shutil.rmtree(root)
    for failure in failures:
        print("FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
