#pragma once
// The descriptors a process inherits across exec: whatever its starter left
// open without close-on-exec (a shell's redirection `9>file`, a supervisor's
// pipe). The daemon keeps standard input, output and error only, so that
// nothing it was handed reaches past its confinement.

namespace scd {

// Closes every descriptor above 2: 0, or the errno.
int close_inherited_descriptors();

}  // namespace scd
