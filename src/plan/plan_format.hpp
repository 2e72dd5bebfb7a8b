#pragma once
// Pieces of text shared by the JSON and the human output, written straight
// onto the output:
//
//   put_wall_time({828'838'800, 250'000'000}, true)   "1996-04-07 01:00:00.250"
//   put_utc_offset(3600)                              "UTC+01:00"
//   put_utc_offset(-14'393)                           "UTC-03:59:53"
//   put_printable("C\x1b\r")                          "C\x1b\x0d"
//   put_duration(7'140'600)                           "82 d 15:30:00"
//   put_shift(-1800)                                  "-0:30"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calendar/wall_time.hpp"
#include "plan/output_stream.hpp"

namespace scd {

// write_timestamp's "YYYY-MM-DD HH:MM:SS", and ".mmm" when asked for.
void put_wall_time(OutputStream& out, WallTime time, bool milliseconds);

// hh:mm[:ss] of a count of seconds of 0 or more: the hours in at least
// `hour_width` digits (more when they need them), the seconds always or only
// when they are not 0. (3600, 2, false) "01:00"; (5430, 1, true) "1:30:30".
void put_clock(OutputStream& out, std::int64_t seconds, int hour_width, bool always_seconds);

// Seconds east of UTC as UTC+hh:mm, with :ss when there are seconds.
void put_utc_offset(OutputStream& out, std::int32_t seconds_east);

// Text for a terminal, escaped as the error messages escape theirs: bytes
// outside 0x20 .. 0x7e, quotes and backslashes as \xNN.
void put_printable(OutputStream& out, std::string_view text);

// A wait as days and a time of day, as duration_text writes it: "0 d 00:00:10".
void put_duration(OutputStream& out, std::int64_t seconds);

// A signed shift, short: whole hours as "+1 h", else "+h:mm" or "+h:mm:ss".
void put_shift(OutputStream& out, std::int32_t seconds);

// The shift in words: "1 h", "30 min", "9 h 6 min 7 s", "0 s".
void put_shift_words(OutputStream& out, std::int32_t seconds);

// "Mon" for days_from_civil's count of a Monday.
std::string_view weekday_abbreviation(std::int64_t days);

}  // namespace scd
