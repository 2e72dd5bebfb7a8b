#pragma once
// Lines for the operator's log (the journal, syslog or standard error; see
// platform/log_sinks.hpp). Each line starts with its syslog priority ("<6>"
// information, "<4>" warning, "<3>" error), which the journal and syslog
// take as the level:
//
//   <6>step: end of daylight time at 2026-10-25 03:00:00: clock moved back 3600 s, from ... to ...; RTC written
//   <4>missed transition: the end at 2026-10-25 03:00:00 passed while the daemon was not running

#include "platform/platform.hpp"

namespace scd {

void log_information(Platform& platform, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_warning(Platform& platform, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_error(Platform& platform, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace scd
