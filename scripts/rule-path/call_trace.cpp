// Linked into a build made with -finstrument-functions: every entry into and
// exit from an instrumented function is written to the file SCD_CALL_TRACE
// names, as three 64-bit words (1 for an entry or 2 for an exit, the
// function's address, the address it was called from), the addresses taken
// from the executable's start so that they match `nm` on its file.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" char __executable_start;  // NOLINT: the linker's name

namespace {
constexpr std::size_t buffered_words = 3 * 4096;
std::uint64_t words[buffered_words];
std::size_t used = 0;
int trace_fd = -2;  // -2: not opened yet; -1: no trace wanted

__attribute__((no_instrument_function)) void flush() {
  const char* bytes = reinterpret_cast<const char*>(words);
  std::size_t left = used * sizeof words[0];
  while (left != 0 && trace_fd >= 0) {
    const ssize_t written = write(trace_fd, bytes, left);
    if (written <= 0) break;
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
  used = 0;
}

__attribute__((no_instrument_function)) void record(std::uint64_t kind, void* function, void* site) {
  if (trace_fd == -2) {
    const char* path = std::getenv("SCD_CALL_TRACE");
    trace_fd = path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (trace_fd < 0) return;
  const auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
  words[used++] = kind;
  words[used++] = reinterpret_cast<std::uintptr_t>(function) - base;
  words[used++] = reinterpret_cast<std::uintptr_t>(site) - base;
  if (used == buffered_words) flush();
}

struct FlushAtExit {
  __attribute__((no_instrument_function)) ~FlushAtExit() { flush(); }
} flush_at_exit;
}  // namespace

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* function, void* site) {
  record(1, function, site);
}

extern "C" __attribute__((no_instrument_function)) void __cyg_profile_func_exit(void* function, void* site) {
  record(2, function, site);
}
