#pragma once
// The program's pages that only start-up and a pass use: its code and its
// constants, which the kernel maps from the program's file and which it
// never writes. The daemon hands them back before each long wait, so that
// asleep it holds little more than its data, heap and stack; a pass, a few
// times a year, maps them again from the file (from the page cache, mostly),
// as after the kernel reclaimed them under pressure.

namespace scd {

// Drops this process's mappings of the program's read-only segments
// (madvise MADV_DONTNEED); the pages it wrote (relocations, data, heap,
// stack) stay as they are. Nothing is lost if the kernel declines.
void release_program_pages();

}  // namespace scd
