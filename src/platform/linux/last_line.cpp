#include "platform/linux/last_line.hpp"

#include <unistd.h>

#include <cstdlib>

namespace scd {

namespace {
// Writes on standard error, unbuffered: nothing of the line waits in a
// buffer when the process ends.
void write_text(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The parts, then a line break.
void write_line(std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) write_text(part);
  write_text("\n");
}

constexpr int internal_failure_status = static_cast<int>(ExitStatus::internal_failure);
}  // namespace

int report_program_end(const char* program, const ProgramEnd& end) {
  write_line({program, ": ", end.message()});
  return end.exit_status();
}

void end_program(const char* program, const ProgramEnd& end) { std::exit(report_program_end(program, end)); }

void end_program(const char* program, const std::exception& failure) {
  write_line({program, ": internal failure: ", failure.what()});
  std::exit(internal_failure_status);
}

void end_with_internal_failure(std::initializer_list<std::string_view> parts) {
  write_text(daemon_program_name);
  write_text(": internal failure: ");
  write_line(parts);
  _exit(internal_failure_status);
}

}  // namespace scd
