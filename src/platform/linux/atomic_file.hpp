#pragma once
// Replacing a small file whole, so that a crash at any moment leaves either
// its old or its new content, never a mixture: write NAME.new, fsync it,
// rename it over NAME, fsync the directory.

#include <functional>
#include <string>
#include <string_view>

namespace scd {

// The points of the replacement, in order; a test stops it after any of
// them to see what a crash there would leave.
enum class AtomicWriteStep : std::uint8_t { created, written, synced, renamed, directory_synced };
using AtomicWriteHook = std::function<void(AtomicWriteStep)>;

// 0 on success, else the errno of the step that failed (the old file then
// stays as it was).
int replace_file_atomically(int directory_fd, const char* name, std::string_view content,
                            const AtomicWriteHook& after_step = {});

// The whole file, of at most `largest` bytes (EFBIG beyond), not following a
// link; 0 on success, ENOENT when it is not there, else the errno.
int read_small_file(int directory_fd, const char* name, std::size_t largest, std::string& content);

}  // namespace scd
