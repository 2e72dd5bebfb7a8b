#include "base/operator_log.hpp"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace scd {

namespace {
void log_line(LogSink& sink, const char* priority, const char* format, std::va_list args) {
  if (!sink.reports_wanted()) return;
  std::array<char, 1024> line{};  // the sinks cut the text to 960
  const int prefix = std::snprintf(line.data(), line.size(), "%s", priority);
  std::vsnprintf(line.data() + prefix, line.size() - static_cast<std::size_t>(prefix), format, args);
  // One line: a line break that came in with a name goes.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  sink.log_line(line.data());
}
}  // namespace

void log_information(LogSink& sink, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  log_line(sink, "<6>", format, args);
  va_end(args);
}

void log_warning(LogSink& sink, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  log_line(sink, "<4>", format, args);
  va_end(args);
}

void log_error(LogSink& sink, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  log_line(sink, "<3>", format, args);
  va_end(args);
}

}  // namespace scd
