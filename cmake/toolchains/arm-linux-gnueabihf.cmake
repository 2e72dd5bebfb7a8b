# 32-bit ARM with hardware floating point (Debian's armhf), cross-compiled
# with g++-arm-linux-gnueabihf and the libraries of multiarch armhf packages
# (libgtest-dev:armhf, libgmock-dev:armhf). time_t and file offsets are 64
# bits wide, so that the clock reads past January 2038; the platform layer
# checks that at build time. Programs built here run on this machine under
# qemu-user, which is how CTest runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_C_FLAGS_INIT "-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64")
# The C library of the cross compiler, for the programs not linked statically:
# its loader (-L) and its libc, ahead of the libc of the multiarch packages,
# which the host's loader cache lists and which may be another build (a
# loader of one build with the libc of another hangs a program at its first
# thread).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib)
# The Debian architecture of the package (packaging/CMakeLists.txt).
set(SCD_DEBIAN_ARCHITECTURE armhf)
