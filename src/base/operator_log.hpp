#pragma once
// Lines for the operator's log (the journal, syslog or standard error; see
// platform/linux/log_sinks.hpp). Each line starts with its syslog priority ("<6>"
// information, "<4>" warning, "<3>" error), which the journal and syslog
// take as the level:
//
//   <6>step: end of daylight time at 2026-10-25 03:00:00: clock moved back 3600 s, from ... to ...; RTC written
//   <4>missed transition: the end at 2026-10-25 03:00:00 passed while the daemon was not running

#include <string_view>

namespace scd {

// Where the lines go: the platform's journal, syslog or standard error, or
// what a test keeps.
class LogSink {
 public:
  virtual ~LogSink() = default;

  // One line, starting with its priority ("<6>"), without a line break.
  virtual void log_line(std::string_view line) = 0;
  // Whether anyone takes the lines; when not (the plan tool's simulated
  // clock), they are not even formatted.
  virtual bool reports_wanted() { return true; }
};

void log_information(LogSink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_warning(LogSink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_error(LogSink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace scd
