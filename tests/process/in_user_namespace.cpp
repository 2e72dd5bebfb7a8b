// scd-in-user-namespace PROGRAM [ARGS...]: runs PROGRAM, in this process, as
// root of a user namespace of its own in which the uids and gids 0 to 65535
// are this machine's. There it holds every capability, CAP_SYS_TIME too,
// but only over that namespace: the clock and the RTC answer to the
// capability of the machine's first namespace alone, so PROGRAM cannot move
// them. Run as root (only root maps more ids than its own).

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
bool write_file(const std::string& path, const char* text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const auto length = static_cast<ssize_t>(std::strlen(text));
  const bool written = write(fd, text, static_cast<std::size_t>(length)) == length;
  return close(fd) == 0 && written;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "scd-in-user-namespace: %s: %s\n", what, std::strerror(errno));
  _exit(127);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: scd-in-user-namespace PROGRAM [ARGS...]\n", stderr);
    return 127;
  }
  int unshared[2];
  if (pipe(unshared) != 0) fail("pipe");
  const pid_t self = getpid();
  // The maps are written from the machine's namespace, by a child, once
  // this process has its new one.
  const pid_t mapper = fork();
  if (mapper < 0) fail("fork");
  if (mapper == 0) {
    close(unshared[1]);
    char byte = 0;
    if (read(unshared[0], &byte, 1) != 1) _exit(1);
    const std::string proc = "/proc/" + std::to_string(self);
    const bool mapped = write_file(proc + "/uid_map", "0 0 65536\n") && write_file(proc + "/gid_map", "0 0 65536\n");
    _exit(mapped ? 0 : 1);
  }
  close(unshared[0]);
  if (unshare(CLONE_NEWUSER) != 0) fail("unshare");
  if (write(unshared[1], "u", 1) != 1) fail("write");
  close(unshared[1]);
  int status = 0;
  if (waitpid(mapper, &status, 0) != mapper || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    errno = EPERM;
    fail("map the ids");
  }
  execv(argv[1], argv + 1);
  fail(argv[1]);
}
