#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (corpus/<target>/) from the
worked examples of the rule text, the cycle and the clock shift. The files
are checked in; run this again after changing a case or an input layout."""

import pathlib
import shutil
import struct

HERE = pathlib.Path(__file__).resolve().parent


def write(target, cases):
    folder = HERE / "corpus" / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for name, data in cases:
        (folder / name).write_bytes(data)


# entry: the parameter text, then optionally 0xFF and the value of TZ.
ENTRY = [
    ("default_rule", b"EST5EDT,4,1,0,3600,10,-1,0,7200,3600"),
    ("offset_with_minutes", b"AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600"),
    ("no_parameter", b""),
    ("only_blanks", b"     "),
    ("outer_blanks", b"   EST5EDT,4,1,0,3600,10,-1,0,7200,3600   "),
    ("outer_tabs_stay", b"\tEST5EDT,4\t"),
    ("tz_when_no_parameter", b"\xffEST5EDT,3,2,0,7200,11,1,0,7200,3600"),
    ("tz_when_blank_parameter", b"   \xffCET-1CES,3,-1,0,7200,10,-1,0,10800,3600"),
    ("parameter_before_tz", b"EST5EDT,4\xffCET-1CES,3"),
    ("empty_tz", b"\xff"),
    ("names_only", b"EST5EDT"),
    ("last_char_comma", b"EST5EDT,"),
    ("united_states", b"EST5EDT,3,2,0,7200,11,1,0,7200,3600"),
    ("european_union", b"CET-1CES,3,-1,0,7200,10,-1,0,10800,3600"),
    ("south_east_australia", b"AES-10AED,10,1,0,7200,4,1,0,10800,3600"),
    ("day_of_month", b"AAA0BBB,4,0,26,3600,10,0,3,7200,1800"),
    ("empty_items", b"EST5EDT,,,,,,,,,1800"),
    ("blanks_around_items", b"EST5EDT, 4 ,  1,0 ,3600,10, -1,0,7200 , 3600"),
    ("tenth_item_ignored", b"EST5EDT,4,1,0,3600,10,-1,0,7200,3600,99,x"),
    ("offset_5_30", b"AAA5:30BBB,4"),
    ("offset_minus_3_30", b"AAA-3:30BBB,4"),
    ("offset_minus_0_30", b"AAA-0:30BBB,4"),
    ("offset_10", b"AAA10BBB"),
    ("offset_minus_7", b"AAA-7BBB"),
    ("offset_decimal", b"AAA+5.75BBB"),
    ("offset_overflow", b"AAA99.9:59BBB"),
    ("four_letter_dst_name", b"AAA-1BBBB,"),
    ("colon_among_items", b"EST5EDT,4:1,0"),
    ("short_zone", b"AB,4,1,0"),
    ("comma_first", b",4,1,0,3600"),
    ("month_13", b"EST5EDT,13"),
    ("not_a_number", b"EST5EDT,4,x"),
    ("shift_32768", b"EST5EDT,,,,,,,,,32768"),
    ("time_86400", b"EST5EDT,4,1,0,86400"),
    ("day_of_month_0", b"EST5EDT,4,0,0"),
    ("week_10", b"EST5EDT,4,10,0"),
    ("huge_number", b"EST5EDT,4,1,0,99999999999999999999"),
    ("unprintable_item", b"EST5EDT,4,\x01\"\\\n"),
    ("nul_in_parameter", b"EST5EDT,4\x00,13"),
    ("parameter_longer_than_32767", b"EST5EDT," + b"1" * 32_770),
    ("tz_longer_than_32767", b"\xff" + b"EST5EDT,4,1,0," + b"0" * 32_760),
    # POSIX TZ strings and zone names.
    ("posix_european_union", b"CET-1CEST,M3.5.0,M10.5.0/3"),
    ("posix_united_states", b"EST5EDT,M3.2.0,M11.1.0"),
    ("posix_quoted_names", b"<+0330>-3:30<+0430>,M3.4.0/0,M9.4.0/24"),
    ("posix_negative_daylight", b"IST-1GMT0,M10.5.0,M3.5.0/1"),
    ("posix_times_167_hours", b"AAA3BBB,M1.1.0/167,M12.5.6/-167:59:59"),
    ("posix_julian_refused", b"AAA3BBB,J60,J300"),
    ("posix_in_tz", b"\xffAEST-10AEDT,M10.1.0,M4.1.0/3"),
    ("zone_name", b"Test/Berlin"),
    ("zone_name_colon", b":Test/NewYork"),
    ("zone_without_daylight", b":UTC"),
    ("zone_dot_dot", b":../etc/passwd"),
    ("zone_in_tz", b"\xffTest/Sydney"),
]

# cycle: the form, start and end (month, week, day, time), SHIFT, the clock,
# passes, placement and its offset; see cycle_fuzz.cpp.
def side(month, week, day, time):
    day_byte = day - 1 if week == 0 else day + 9
    return struct.pack("<BBBI", month - 1, week + 9, day_byte, time)


def cycle(start, end, shift, year, month, day, second, nanoseconds, passes=4, placement=0, offset_ms=0, posix=False,
          failure=0, failing_pass=0, listed=None, yearly=True):
    """`listed`: (seconds from the clock to the first change, [(shift, seconds to the next), ...])."""
    def time_field(s):
        return (s[0], s[1], s[2], s[3] + 604_799) if posix else s
    data = (bytes([1 if posix else 0]) + side(*time_field(start)) + side(*time_field(end)) + struct.pack("<H", shift) +
            struct.pack("<HBBII", year - 1, month - 1, day - 1, second, nanoseconds) +
            struct.pack("<BBHBB", passes - 1, placement, offset_ms + 3000, failure, failing_pass))
    if listed is not None:
        first, changes = listed
        data += bytes([len(changes)]) + struct.pack("<I", first + 400 * 86400)
        for change_shift, gap in changes:
            data += struct.pack("<I", change_shift + 183598 - (1 if change_shift > 0 else 0))[:3] + struct.pack("<I", gap - 1)
        data += bytes([0 if yearly else 1])
    return data


DEFAULT = ((4, 1, 0, 3600), (10, -1, 0, 7200), 3600)
SOUTH = ((10, 1, 0, 7200), (3, -1, 0, 10800), 3600)


def hms(h, m, s):
    return h * 3600 + m * 60 + s


CYCLE = [
    ("typical_year", cycle(*DEFAULT, 1996, 1, 15, hms(9, 30, 0), 250_000_000)),
    ("start_day_rounds_to_start", cycle(*DEFAULT, 1996, 4, 7, hms(0, 59, 59), 600_000_000)),
    ("start_day_one_second_before", cycle(*DEFAULT, 1996, 4, 7, hms(0, 59, 59), 400_000_000)),
    ("rounding_499", cycle(*DEFAULT, 1996, 3, 1, hms(12, 0, 59), 499_999_999)),
    ("rounding_500", cycle(*DEFAULT, 1996, 3, 1, hms(12, 0, 59), 500_000_000)),
    ("july_end_next", cycle(*DEFAULT, 1996, 7, 1, hms(12, 0, 0), 0)),
    ("southern_january", cycle(*SOUTH, 1996, 1, 15, hms(12, 0, 0), 0)),
    ("southern_june", cycle(*SOUTH, 1996, 6, 15, hms(12, 0, 0), 0)),
    ("southern_november", cycle(*SOUTH, 1996, 11, 15, hms(12, 0, 0), 0)),
    ("same_day", cycle((5, 2, 0, 3600), (5, 2, 0, 80000), 1800, 2001, 1, 1, 0, 0)),
    ("shift_0", cycle((4, 1, 0, 3600), (10, -1, 0, 7200), 0, 1996, 1, 15, hms(9, 30, 0), 0)),
    ("shift_largest", cycle((4, 1, 0, 3600), (10, -1, 0, 7200), 32767, 1996, 1, 15, hms(9, 30, 0), 0)),
    ("end_of_day_rounding", cycle((1, 0, 2, 0), (6, 0, 1, 0), 3600, 1999, 1, 1, hms(23, 59, 59), 700_000_000)),
    ("last_year", cycle(*DEFAULT, 9999, 11, 1, 0, 0)),
    ("first_year", cycle(*DEFAULT, 1, 1, 1, 0, 0)),
    ("fifth_sunday", cycle((2, 5, 0, 3600), (9, 9, 6, 7200), 3600, 2015, 1, 1, 0, 0)),
    ("ninth_last_weekday", cycle((1, -9, 3, 3600), (12, 9, 5, 7200), 3600, 2024, 12, 20, 0, 0)),
    ("day_31_of_april", cycle((4, 0, 31, 3600), (10, 0, 1, 7200), 3600, 2023, 1, 1, 0, 0)),
    ("leap_day", cycle((2, 0, 29, 0), (3, 0, 1, 86399), 3600, 2000, 2, 28, hms(23, 0, 0), 0)),
    ("near_start_before", cycle(*DEFAULT, 1996, 1, 1, 0, 0, 2, 1, -600)),
    ("near_start_after", cycle(*DEFAULT, 1996, 1, 1, 0, 0, 2, 1, 400)),
    ("near_end_exact", cycle(*DEFAULT, 1996, 1, 1, 0, 0, 2, 2, 0)),
    ("near_end_repeated_hour", cycle(*DEFAULT, 1996, 1, 1, 0, 0, 2, 2, -2500)),
    ("midnight_start", cycle((3, -1, 0, 0), (10, -1, 0, 86399), 7200, 2026, 3, 28, hms(23, 0, 0), 0)),
    # The clock fails to be read, or to be set, from the second pass on.
    ("clock_read_fails", cycle(*DEFAULT, 1996, 1, 15, hms(9, 30, 0), 250_000_000, failure=1, failing_pass=1)),
    ("clock_set_fails", cycle(*DEFAULT, 1996, 1, 15, hms(9, 30, 0), 250_000_000, failure=2, failing_pass=1)),
    # POSIX times from midnight of the day, carried into the days around.
    ("posix_european_union", cycle((3, -1, 0, 7200), (10, -1, 0, 10800), 3600, 2026, 1, 1, 0, 0, posix=True)),
    ("posix_time_past_midnight", cycle((3, 2, 0, 90000), (11, 1, 0, -3600), 3600, 2026, 1, 1, 0, 0, posix=True)),
    ("posix_largest_times", cycle((1, 1, 0, 604799), (12, -1, 6, -604799), 3600, 9998, 12, 1, 0, 0, posix=True)),
    ("posix_near_carried_start", cycle((4, 1, 0, 172800), (10, -1, 0, -1), 3600, 2000, 1, 1, 0, 0, 2, 1, -500, posix=True)),
    # A zone's listed changes: Ramadan back and forward, then nothing more;
    # a move east, a day across the date line, then the yearly rule.
    ("listed_ramadan", cycle(*DEFAULT, 2027, 1, 1, 0, 0, listed=(37 * 86400 + 3 * 3600, [(-3600, 35 * 86400 - 3600),
                                                                                        (3600, 1)]), yearly=False)),
    ("listed_then_rule", cycle(*DEFAULT, 2027, 1, 1, 0, 0, listed=(86400, [(1800, 30 * 86400), (86400, 60 * 86400),
                                                                        (-86400, 1)]))),
    ("listed_before_the_clock", cycle(*DEFAULT, 2027, 6, 1, 0, 0, listed=(-10 * 86400, [(3600, 20 * 86400),
                                                                                      (-3600, 1)]))),
    ("listed_last_year", cycle(*DEFAULT, 9999, 10, 1, 0, 0, listed=(20 * 86400, [(3600, 1)]))),
    # No change listed: the yearly rule stands, whatever the byte after says.
    ("listed_none", cycle(*DEFAULT, 866, 1, 10, 0, 0, listed=(0, []), yearly=False)),
]

# change_time: year (signed 32), month, day, second of the day, nanoseconds,
# shift (signed 16); see change_time_fuzz.cpp.
def shift(year, month, day, second, shift_seconds, nanoseconds=0):
    return struct.pack("<iBBIIh", year, month - 1, day - 1, second, nanoseconds, shift_seconds)


CHANGE_TIME = [
    ("forward_hour", shift(1996, 4, 7, hms(2, 0, 0), 3600, 250_000_000)),
    ("back_hour", shift(1996, 10, 27, hms(2, 0, 0), -3600)),
    ("one_second_carry", shift(1996, 4, 7, hms(1, 59, 59), 1)),
    ("thirty_seconds_carry", shift(1996, 4, 7, hms(1, 59, 30), 30)),
    ("half_hour", shift(1996, 4, 7, hms(10, 30, 0), 1800)),
    ("ten_seconds_borrow", shift(1996, 4, 7, hms(3, 0, 5), -10)),
    ("half_hour_back", shift(1996, 4, 7, hms(5, 40, 0), -1800)),
    ("half_hour_back_borrow", shift(1996, 4, 7, hms(5, 10, 0), -1800)),
    ("ninety_minutes_back", shift(1996, 4, 7, hms(4, 0, 0), -5400)),
    ("zero", shift(1996, 4, 7, hms(4, 0, 0), 0)),
    ("late_evening", shift(1996, 4, 7, hms(22, 30, 0), 3600)),
    ("early_morning", shift(1996, 4, 7, hms(1, 30, 0), -3600)),
    ("across_midnight", shift(1996, 4, 7, hms(23, 30, 0), 3600)),
    ("back_across_midnight", shift(1996, 4, 7, hms(0, 30, 0), -3600)),
    ("new_year", shift(1999, 12, 31, hms(23, 59, 59), 32767, 999_999_999)),
    ("old_year", shift(2000, 1, 1, 0, -32768)),
    ("leap_day", shift(2000, 2, 28, hms(23, 0, 0), 7200)),
    ("last_of_year_9999", shift(9999, 12, 31, hms(23, 0, 0), 3600)),
    ("year_1", shift(1, 1, 1, 0, -1)),
]

# posix_tz: POSIX TZ strings as the tz database writes them, and edge cases.
POSIX_TZ = [
    ("european_union", b"CET-1CEST,M3.5.0,M10.5.0/3"),
    ("united_states", b"EST5EDT,M3.2.0,M11.1.0"),
    ("south_east_australia", b"AEST-10AEDT,M10.1.0,M4.1.0/3"),
    ("ireland_negative_daylight", b"IST-1GMT0,M10.5.0,M3.5.0/1"),
    ("quoted_names", b"<+0330>-3:30<+0430>,M3.4.0/0,M9.4.0/24"),
    ("greenland_negative_time", b"<-02>2<-01>,M3.5.0/-1,M10.5.0/0"),
    ("largest_times", b"AAA3BBB,M1.1.0/167,M12.5.6/-167:59:59"),
    ("explicit_dst_offset", b"AAA3:30BBB1:15:30,M4.1.0,M10.5.0"),
    ("shift_too_large", b"AAA24BBB-24,M4.1.0,M10.5.0"),
    ("no_daylight", b"UTC0"),
    ("no_dates", b"EST5EDT"),
    ("julian_refused", b"AAA3BBB,J60,J300"),
]

# tzif: the files of a few zones in the shape the tz database writes them,
# made here (version 2, no transitions), and damaged ones.
def tzif(footer, version=b"2", v1_counts=(0, 0, 0, 0, 1, 4), v2_counts=(0, 0, 0, 0, 1, 4)):
    def block(version, counts, time_size):
        isut, isstd, leap, time, types, chars = counts
        header = b"TZif" + version + bytes(15) + struct.pack(">6I", *counts)
        data = bytes(time * (time_size + 1)) + struct.pack(">iBB", 0, 0, 0) * types + b"UTC\0"[:chars]
        data += bytes(leap * (time_size + 4) + isstd + isut)
        return header + data
    return block(version, v1_counts, 4) + block(version, v2_counts, 8) + b"\n" + footer + b"\n"


def tzif_zone(offsets, transitions, footer, leaps=()):
    """A version 2 file listing `transitions` (UT instant, type) between the
    types of `offsets` (seconds east), with leap records (occurrence, correction)."""
    v1 = b"TZif2" + bytes(15) + struct.pack(">6I", 0, 0, 0, 0, 1, 4) + struct.pack(">iBB", 0, 0, 0) + b"ZZZ\0"
    header = b"TZif2" + bytes(15) + struct.pack(">6I", 0, 0, len(leaps), len(transitions), len(offsets), 4)
    data = b"".join(struct.pack(">q", t) for t, _ in transitions) + bytes(i for _, i in transitions)
    data += b"".join(struct.pack(">iBB", o, 0, 0) for o in offsets) + b"ZZZ\0"
    data += b"".join(struct.pack(">qi", t, c) for t, c in leaps)
    return v1 + header + data + b"\n" + footer + b"\n"


def tzif_version_1(offsets, transitions):
    """A file of version 1 alone: 4-byte times, no footer."""
    header = b"TZif\0" + bytes(15) + struct.pack(">6I", 0, 0, 0, len(transitions), len(offsets), 4)
    data = b"".join(struct.pack(">i", t) for t, _ in transitions) + bytes(i for _, i in transitions)
    return header + data + b"".join(struct.pack(">iBB", o, 0, 0) for o in offsets) + b"ZZZ\0"


TZIF = [
    ("listed_ramadan", tzif_zone((3600, 0), ((1_801_965_600, 1), (1_804_989_600, 0)), b"<+01>-1")),
    ("listed_far_and_leap", tzif_zone((3600, 0, 93_599), ((-(1 << 59), 1), (78_796_800, 2), ((1 << 62) - 1, 0)),
                                      b"CET-1CEST,M3.5.0,M10.5.0/3", leaps=((78_796_800, 1), (1 << 61, 27)))),
    ("listed_out_of_order", tzif_zone((3600, 0), ((1_804_989_600, 1), (1_801_965_600, 0)), b"<+01>-1")),
    ("listed_type_missing", tzif_zone((3600,), ((1_801_965_600, 1),), b"<+01>-1")),
    # A slim file whose last transition keeps the offset (CDT to EST at UTC-05:00, 2007-11-04).
    ("slim_renamed_last", tzif_zone((-21600, -18000, -18000), ((1_173_600_000, 1), (1_194_159_600, 2)),
                                    b"EST5EDT,M3.2.0,M11.1.0")),
    ("version_1_listed", tzif_version_1((3600, 7200), ((1_774_746_000, 1), (1_792_890_000, 0)))),
    ("europe_berlin", tzif(b"CET-1CEST,M3.5.0,M10.5.0/3")),
    ("america_new_york", tzif(b"EST5EDT,M3.2.0,M11.1.0", version=b"3")),
    ("australia_sydney", tzif(b"AEST-10AEDT,M10.1.0,M4.1.0/3")),
    ("utc", tzif(b"UTC0")),
    ("empty_footer", tzif(b"")),
    ("version_1", tzif(b"CET-1CEST,M3.5.0,M10.5.0/3", version=b"\0")),
    ("truncated", tzif(b"CET-1CEST,M3.5.0,M10.5.0/3")[:60]),
    ("huge_counts", tzif(b"")[:48] + b"TZif2" + bytes(15) + b"\xff" * 24 + b"\nCET-1CEST\n"),
    ("not_tzif", b"TZiX" + bytes(60)),
]

# plan: the command line, arguments separated by NULs, then 0xFF and TZ.
def plan(*words, tz=None):
    return b"\0".join(words) + (b"\xff" + tz if tz is not None else b"")


PLAN = [
    ("typical_year_json", plan(b"--from", b"1996-01-15 09:30:00.250", b"--json")),
    ("typical_year_text", plan(b"--from", b"1996-01-15T09:30:00.250")),
    ("rule_words", plan(b"--json", b"--count", b"2", b"--from", b"2026-01-01 00:00:00", b"--", b"CET-1CES,3,-1,0,7200,",
                        b"10,-1,0,10800,3600")),
    ("rule_from_tz", plan(b"--json", b"--count", b"0", tz=b"AES-10AED,10,1,0,7200,4,1,0,10800,3600")),
    ("posix_rule", plan(b"--json", b"--from", b"2026-03-29 01:59:59.600", b"CET-1CEST,M3.5.0,M10.5.0/3")),
    ("names_of_any_bytes", plan(b"--json", b"--from", b"2000-01-01 00:00:00", b"\x01\"\\5\xe9\x7f\n,4")),
    ("unusable_rule", plan(b"--json", b"--from", b"2000-01-01 00:00:00", b"EST5EDT,13")),
    ("last_year", plan(b"--json", b"--count", b"6", b"--from", b"9999-06-01 00:00:00")),
    ("bad_time", plan(b"--from", b"1996-02-30 00:00:00")),
    ("bad_count", plan(b"--count", b"x")),
]

write("entry", ENTRY)
write("cycle", CYCLE)
write("change_time", CHANGE_TIME)
write("posix_tz", POSIX_TZ)
write("tzif", TZIF)
write("plan", PLAN)
