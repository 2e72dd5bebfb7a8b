// scd-run-as-nobody program [ARGS...]: runs program as user and group 65534
// with no supplementary groups. Leaving uid 0 this way clears every
// capability, CAP_SYS_TIME included. Linked statically for the test machine,
// which has no user database.

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr uid_t nobody_uid = 65534;
constexpr gid_t nobody_gid = 65534;
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: scd-run-as-nobody PROGRAM [ARGS...]\n", stderr);
    return 127;
  }
  if (setgroups(0, nullptr) != 0 || setgid(nobody_gid) != 0 || setuid(nobody_uid) != 0) {
    std::fprintf(stderr, "scd-run-as-nobody: %s\n", std::strerror(errno));
    return 127;
  }
  execv(argv[1], argv + 1);
  std::fprintf(stderr, "scd-run-as-nobody: %s: %s\n", argv[1], std::strerror(errno));
  return 127;
}
