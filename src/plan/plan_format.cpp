/*
 * Writes times, offsets and shifts as short text onto an OutputStream, keeping nothing between
 * calls. put_clock is the shared piece for hours and minutes, which put_shift reuses for shifts
 * that are not whole hours, while put_shift_words joins its parts through put_count.
 */
#include "plan/plan_format.hpp"

#include <array>
#include <charconv>
#include <cstring>

#include "base/printable_byte.hpp"
#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"
#include "calendar/time_span.hpp"

namespace scd {

namespace {
constexpr std::string_view weekday_abbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// `first` is shared by the calls for one shift: it is cleared by the first part written, so blanks
// stand only between parts and zero parts leave no gap.
void put_count(OutputStream& out, std::int64_t value, const char* unit, bool& first) {
  if (value == 0) return;
  if (!first) out.put(' ');
  out.put_integer(value);
  out.put(unit);
  first = false;
}
}  // namespace

void put_clock(OutputStream& out, std::int64_t seconds, int hour_width, bool always_seconds) {
  const std::int64_t hours = seconds / 3600;
  if (hours >= 100) {
    out.put_integer(hours);
  } else {
    // hour_width matters only below ten hours: 3600 s gives "01" at width 2 and "1" at width 1.
    out.put_digits(static_cast<std::uint32_t>(hours), hours >= 10 ? 2 : hour_width);
  }
  out.put(':');
  out.put_digits(static_cast<std::uint32_t>(seconds / 60 % 60), 2);
  if (always_seconds || seconds % 60 != 0) {
    out.put(':');
    out.put_digits(static_cast<std::uint32_t>(seconds % 60), 2);
  }
}

void put_wall_time(OutputStream& out, WallTime time, bool milliseconds) {
  out.put_in_place(longest_timestamp, [&](char* at) { return write_timestamp(at, time, milliseconds); });
}

void put_utc_offset(OutputStream& out, std::int32_t seconds_east) { out.put(utc_offset_text(seconds_east).data()); }

void put_printable(OutputStream& out, std::string_view text) {
  for_each_printable_piece(text, [&out](std::string_view piece) { out.put(piece); });
}

void put_duration(OutputStream& out, std::int64_t seconds) { out.put(duration_text(seconds).data()); }

void put_shift(OutputStream& out, std::int32_t seconds) {
  out.put(seconds < 0 ? '-' : '+');
  // Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart
  // in 32 bits.
  const std::int64_t magnitude = seconds < 0 ? -std::int64_t{seconds} : seconds;
  if (magnitude % 3600 == 0) {
    out.put_integer(magnitude / 3600);
    out.put(" h");
  } else {
    put_clock(out, magnitude, 1, false);
  }
}

void put_shift_words(OutputStream& out, std::int32_t seconds) {
  // put_count skips zeros, so a shift of 0 would otherwise print nothing.
  if (seconds == 0) {
    out.put("0 s");
    return;
  }
  bool first = true;
  // Division cuts toward zero, so each part of a negative shift carries the sign: -5400 gives "-1
  // h -30 min".
  put_count(out, seconds / 3600, " h", first);
  put_count(out, seconds / 60 % 60, " min", first);
  put_count(out, seconds % 60, " s", first);
}

std::string_view weekday_abbreviation(std::int64_t days) {
  return weekday_abbreviations[static_cast<std::size_t>(weekday_of_days(days))];
}

}  // namespace scd
