// scd-confinement-probe STATE_DIRECTORY: confines itself exactly as the
// daemon does after start-up, then uses each service a pass needs but the
// clock's setting (a reading, a wait for the clock, the pause, the record's
// replacement, a log line), prints "allowed calls work", and last makes a
// call the filter forbids: the process must end there with status 70 and
// one line naming the call. It never sets the clock.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/timex.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/atomic_file.hpp"
#include "platform/linux_confinement.hpp"
#include "platform/linux_platform.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  scd::LinuxPlatform platform;
  if (platform.open_state_directory(argv[1]) != 0 || platform.prepare_for_confinement() != 0) return 3;
  scd::WallTime now;
  if (platform.read_clock(now) != 0) return 4;
  platform.log_line("probe: before confinement");
  if (const scd::ConfinementFailure failure = scd::confine_process(platform.state_directory_fd(), platform.notify_fd())) {
    std::fprintf(stderr, "cannot %s: %s\n", failure.step, std::strerror(failure.system_errno));
    return 5;
  }
  scd::release_start_up_memory();

  // What a pass does, but the setting of the clock.
  if (platform.read_clock(now) != 0) return 6;
  scd::WaitEnd end = scd::WaitEnd::clock_set;
  if (platform.wait_for_clock({now.seconds + 1, 0}, end) != 0) return 7;  // the next whole second
  if (platform.delay_milliseconds(10) != 0) return 8;
  if (platform.replace_state_file("probe-record", "a record\n") != 0) return 9;
  timex reading{};  // modes 0: reads the clock's state, sets nothing
  if (clock_adjtime(CLOCK_REALTIME, &reading) < 0) return 10;
  platform.log_line("probe: confined");
  // write(2) itself: the C library's stdout would ask a terminal for its
  // settings (ioctl TCGETS), which the filter forbids.
  const char allowed[] = "allowed calls work\n";
  if (write(STDOUT_FILENO, allowed, sizeof allowed - 1) < 0) return 11;

  socket(AF_INET, SOCK_DGRAM, 0);  // not on the list: the end
  const char returned[] = "the forbidden call returned\n";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, returned, sizeof returned - 1);
  return 0;
}
