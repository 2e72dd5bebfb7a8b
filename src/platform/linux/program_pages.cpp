#include "platform/linux/program_pages.hpp"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

// The program's own ELF header, where it is loaded (the linker's symbol).
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" const ElfW(Ehdr) __ehdr_start;

namespace scd {

namespace {
// MADV_DONTNEED rather than MADV_PAGEOUT: the kernel pages out a file's
// pages only for its owner or a process that may write it, and the daemon's
// user is neither. A private mapping of a file whose pages were never written
// maps them again from the file on the next touch.
// Where the program is loaded: the address of its ELF header (which the
// linker names __ehdr_start) less the address its first segment names. A
// static-pie program's dl_iterate_phdr gives 0 (glibc 2.36), as for a
// program that is not position-independent.
std::uintptr_t load_address(const dl_phdr_info* object) {
  for (ElfW(Half) index = 0; index < object->dlpi_phnum; ++index) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[index];
    if (segment.p_type == PT_LOAD && segment.p_offset == 0) {
      return reinterpret_cast<std::uintptr_t>(&__ehdr_start) - segment.p_vaddr;
    }
  }
  return object->dlpi_addr;
}

// The whole pages of the program's read-only segments, found once: looking
// at its program headers again before each wait would map their page back
// (with its neighbours: the kernel maps a fault's surroundings too).
struct PageRange {
  std::uintptr_t first = 0;
  std::uintptr_t end = 0;
};
struct ReadOnlyPages {
  PageRange ranges[8];
  int count = 0;
  bool found = false;
};
ReadOnlyPages read_only_pages;

// Only whole pages inside a segment: a page it may share with a writable
// one stays.
int find_read_only_segments(dl_phdr_info* object, [[maybe_unused]] std::size_t size, void* pages_found) {
  auto& pages = *static_cast<ReadOnlyPages*>(pages_found);
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t loaded_at = load_address(object);
  for (ElfW(Half) index = 0; index < object->dlpi_phnum && pages.count < 8; ++index) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[index];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
    const std::uintptr_t start = loaded_at + segment.p_vaddr;
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + segment.p_memsz) / page * page;
    if (end > first) pages.ranges[pages.count++] = {first, end};
  }
  return 1;  // the program itself comes first: the shared objects, if any, keep theirs
}
}  // namespace

void release_program_pages() {
  if (!read_only_pages.found) {
    dl_iterate_phdr(find_read_only_segments, &read_only_pages);
    read_only_pages.found = true;
  }
  for (int index = 0; index < read_only_pages.count; ++index) {
    const PageRange& range = read_only_pages.ranges[index];
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the segment's address, from its program header
    madvise(reinterpret_cast<void*>(range.first), range.end - range.first, MADV_DONTNEED);
  }
}

}  // namespace scd
