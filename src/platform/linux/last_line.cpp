#include "platform/linux/last_line.hpp"

#include <unistd.h>

#include "base/program_end.hpp"

namespace scd {

namespace {
void write_text(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}
}  // namespace

void end_with_internal_failure(std::initializer_list<std::string_view> parts) {
  write_text(daemon_program_name);
  write_text(": internal failure: ");
  for (const std::string_view part : parts) write_text(part);
  write_text("\n");
  _exit(static_cast<int>(ExitStatus::internal_failure));
}

}  // namespace scd
