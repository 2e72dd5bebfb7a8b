#include "platform/program_pages.hpp"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace scd {

namespace {
// MADV_DONTNEED rather than MADV_PAGEOUT: the kernel pages out a file's
// pages only for its owner or a process that may write it, and the daemon's
// user is neither. A private mapping of a file whose pages were never written
// maps them again from the file on the next touch. Only whole pages inside a
// segment: a page it may share with a writable one stays.
int release_read_only_segments(dl_phdr_info* object, [[maybe_unused]] std::size_t size, [[maybe_unused]] void* unused) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  for (ElfW(Half) index = 0; index < object->dlpi_phnum; ++index) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[index];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
    const std::uintptr_t start = object->dlpi_addr + segment.p_vaddr;
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + segment.p_memsz) / page * page;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the segment's address, from its program header
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
  }
  return 1;  // the program itself comes first: the shared objects, if any, keep theirs
}
}  // namespace

void release_program_pages() { dl_iterate_phdr(release_read_only_segments, nullptr); }

}  // namespace scd
