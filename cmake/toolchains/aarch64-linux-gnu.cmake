# 64-bit ARM (Debian's arm64), cross-compiled with g++-aarch64-linux-gnu and
# the libraries of multiarch arm64 packages (libgtest-dev:arm64,
# libgmock-dev:arm64). Programs built here run on this machine under
# qemu-user, which is how CTest runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The C library of the cross compiler, for the programs not linked statically:
# its loader (-L) and its libc, ahead of the libc of the multiarch packages,
# which the host's loader cache lists and which may be another build (a
# loader of one build with the libc of another hangs a program at its first
# thread).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
# The Debian architecture of the package (packaging/CMakeLists.txt).
set(SCD_DEBIAN_ARCHITECTURE arm64)
