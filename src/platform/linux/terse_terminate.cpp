#include "platform/linux/terse_terminate.hpp"

#include <exception>
#include <string_view>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

#include "platform/linux/last_line.hpp"

namespace scd {

namespace {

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
  const std::string_view cause = cause_of_termination();
  // One line: a line break in the cause ends it.
  end_with_internal_failure({"terminate called: ", cause.substr(0, cause.find_first_of("\r\n"))});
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
