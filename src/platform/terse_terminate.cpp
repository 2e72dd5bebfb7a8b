#include "platform/terse_terminate.hpp"

#include <unistd.h>

#include <cstring>
#include <exception>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

namespace scd {

namespace {
constexpr int internal_failure_status = 70;

void write_text(const char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

// The exception in flight, if any: its what() or a word for its kind.
const char* cause_of_termination() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return "no exception in flight";
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

[[noreturn]] void report_terminate() {
  const char* cause = cause_of_termination();
  write_text("seasonal-clock-daemon: internal failure: terminate called: ");
  // One line: a line break in the cause ends it.
  const char* end = std::strpbrk(cause, "\r\n");
  const std::size_t length = end == nullptr ? std::strlen(cause) : static_cast<std::size_t>(end - cause);
  if (length > 0 && write(STDERR_FILENO, cause, length) < 0) _exit(internal_failure_status);
  write_text("\n");
  _exit(internal_failure_status);
}
}  // namespace

void report_terminate_on_standard_error() { std::set_terminate(report_terminate); }

}  // namespace scd

#if defined(__GLIBCXX__)
// libstdc++'s default handler, which its own vterminate.o would otherwise
// define (with the demangler it names the exception's type with). A static
// program that links this object takes this definition and neither of those.
void __gnu_cxx::__verbose_terminate_handler() { scd::report_terminate(); }
#endif
