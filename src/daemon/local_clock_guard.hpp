#pragma once
// The daemon moves only a clock that keeps local time. A machine says which
// its clock keeps through /etc/localtime: where that names a zone with an
// offset from UTC or daylight time, programs read the kernel clock as UTC and
// show it in that zone, so the clock keeps UTC, and a step would put a
// correct clock off by the shift. Run at start, before the clock is touched,
// and handed nothing that could touch it:
//
//   no /etc/localtime, or a zone whose every local time is UTC   starts
//   a zone with an offset or daylight time                      status 2
//   a file that cannot be read or is no zone file                status 2 (it may name such a zone)
//
// SCD_CLOCK_KEEPS_LOCAL_TIME=1 in the environment says the machine's kernel
// clock keeps local time all the same: the daemon then logs what it found
// and starts.

#include "platform/platform.hpp"

namespace scd {

constexpr const char* clock_keeps_local_time_variable = "SCD_CLOCK_KEEPS_LOCAL_TIME";

void refuse_clock_that_keeps_utc(LocalTimeSource& machine, Environment& environment, LogSink& log);

}  // namespace scd
