// scd-confinement-probe PATH WORK [STATE_DIRECTORY]: started as root it
// becomes the daemon's user as the daemon does (SCD_USER names another),
// sets up its signals and log sinks and the watch of WORK/zoneinfo/Test/Zone
// (when there is one) as the daemon does, confines itself exactly as the
// daemon does after start-up, then takes one path the confined daemon can
// take, with the daemon's own platform, log and clock code, or makes one
// call the confined daemon must not make (confinement.sh runs each one and
// says what it must show). It never sets the clock (its step and its setting
// carry a nanosecond count the kernel refuses before anything else, or lack
// the capability), and never touches this machine's RTC: the RTC is a path
// that does not exist, or /dev/null, a device that refuses.
//
// The log goes to standard error, unless the path names another sink; the
// syslog paths listen on WORK/log in a child that writes each datagram as a
// line to WORK/syslog. Each path ends with status 0 unless it names another
// end; a forbidden call ends it with status 70 and "forbidden system call N".

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/timex.h>
#include <sys/un.h>
#include <unistd.h>

// The assertion below is the abort path: it stays in every build.
#undef NDEBUG
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "base/operator_log.hpp"
#include "base/program_end.hpp"
#include "clock/rtc_write.hpp"
#include "platform/confinement/daemon_user.hpp"
#include "platform/confinement/linux_confinement.hpp"
#include "platform/linux/inherited_signals.hpp"
#include "platform/linux/last_line.hpp"
#include "platform/linux/linux_platform.hpp"
#include "platform/linux/terse_terminate.hpp"
#include "platform/linux/zone_file_watch.hpp"

namespace {

constexpr const char* program = "seasonal-clock-daemon";
// 32-bit ARM maps memory with mmap2 only.
#ifdef SYS_mmap
constexpr long mmap_call = SYS_mmap;
#else
constexpr long mmap_call = SYS_mmap2;
#endif

// write(2) itself: the C library's stdout would ask a terminal for its
// settings (ioctl TCGETS), which the filter forbids.
void say(const std::string& text) {
  const std::string line = text + "\n";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line.data(), line.size());
}

bool is(const char* path, const char* name) { return std::strcmp(path, name) == 0; }

// WORK/zoneinfo, its zone Test/Zone, and the state directory.
std::string zoneinfo;
std::string zone;
std::string state_directory;

// A listener on `socket_path` in a child process: each datagram becomes a
// line of `file`. It ends after the datagram "probe: last", after
// `datagrams` of them when that is not 0 (closing `done` last, so that the
// parent can wait for the socket to be gone), or after 30 s of silence.
void listen_for_syslog(const std::string& socket_path, const std::string& file, int datagrams, int done) {
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) std::exit(20);
  chmod(socket_path.c_str(), 0666);  // for the daemon's user, when the probe started as root
  if (fork() != 0) {
    close(fd);
    return;
  }
  const timeval silence{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &silence, sizeof silence);
  const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  char datagram[2048];
  for (int count = 1;; ++count) {
    const ssize_t got = recv(fd, datagram, sizeof datagram - 1, 0);
    if (got < 0) break;
    datagram[got] = '\n';
    [[maybe_unused]] const ssize_t written = write(out, datagram, static_cast<std::size_t>(got) + 1);
    if (std::strstr(datagram, "probe: last") != nullptr || count == datagrams) break;
  }
  close(fd);
  close(done);
  _exit(0);
}

// Standard error becomes a pipe whose reader is gone; with `as_journal` it
// is also named by $JOURNAL_STREAM, as systemd names the journal's stream.
void break_standard_error(bool as_journal) {
  int ends[2];
  if (pipe(ends) != 0) std::exit(21);
  close(ends[0]);
  dup2(ends[1], STDERR_FILENO);
  close(ends[1]);
  struct stat status {};
  fstat(STDERR_FILENO, &status);
  const std::string stream = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  if (as_journal) setenv("JOURNAL_STREAM", stream.c_str(), 1);
}

[[noreturn]] void end(const scd::ProgramEnd& end) { scd::end_program(program, end); }

// "NAME: allowed", or "NAME: refused: REASON"; an opened file is closed.
void say_open(const char* name, int fd) {
  const int failure = errno;
  say(std::string(name) + (fd >= 0 ? ": allowed" : std::string(": refused: ") + std::strerror(failure)));
  if (fd >= 0) close(fd);
}
void say_result(const char* name, int result) { say_open(name, result == 0 ? 0x7fff : -1); }

// The trap rows: each makes one call that the daemon's filter refuses by its
// arguments (first saying its number, "trying call N"), or -1 for another
// path. A call that comes back returns its number.
long forbidden_call_of(const char* path, scd::LinuxPlatform& platform) {
  struct Row {
    const char* path;
    long call;
  };
  constexpr Row rows[] = {
      {"trap-sendto-address", SYS_sendto},
      {"trap-clock-adjtime-tai", SYS_clock_adjtime},
      {"trap-clock-settime-tai", SYS_clock_settime},
      {"trap-tgkill-other", SYS_tgkill},
      {"trap-mmap-exec", mmap_call},
      {"trap-mprotect-exec", SYS_mprotect},
      {"trap-inotify-mask", SYS_inotify_add_watch},
      {"trap-ioctl", SYS_ioctl},
  };
  long call = -1;
  for (const Row& row : rows) {
    if (is(path, row.path)) call = row.call;
  }
  if (call < 0) return -1;
  say("trying call " + std::to_string(call));
  if (is(path, "trap-sendto-address")) {
    sockaddr_un elsewhere{};
    elsewhere.sun_family = AF_UNIX;
    std::strncpy(elsewhere.sun_path, "/nowhere", sizeof elsewhere.sun_path - 1);
    syscall(SYS_sendto, platform.syslog_fd(), "x", 1, 0, &elsewhere, sizeof elsewhere);
  } else if (is(path, "trap-clock-adjtime-tai")) {
    timex reading{};  // modes 0: a reading only, of another clock
    syscall(SYS_clock_adjtime, CLOCK_TAI, &reading);
  } else if (is(path, "trap-clock-settime-tai")) {
    const timespec refused{0, 2'000'000'000};  // which the kernel would refuse
    syscall(SYS_clock_settime, CLOCK_TAI, &refused);
  } else if (is(path, "trap-tgkill-other")) {
    syscall(SYS_tgkill, 1, 1, 0);  // to init, with signal 0: tells only whether it is there
  } else if (is(path, "trap-mmap-exec")) {
    syscall(mmap_call, nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  } else if (is(path, "trap-mprotect-exec")) {
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    syscall(SYS_mprotect, page, 4096, PROT_READ | PROT_EXEC);
  } else if (is(path, "trap-inotify-mask")) {
    syscall(SYS_inotify_add_watch, platform.zone_watch_fd(), "/", IN_ACCESS);
  } else {
    syscall(SYS_ioctl, STDERR_FILENO, FIONREAD, nullptr);
  }
  return call;
}

// The kill rows of x86-64: a call by the x32 numbering (getpid with the
// x32 bit) or by i386's (getpid through int 0x80). Each ends the probe at
// once with SIGSYS, no line; it returns only when the path is another.
bool made_foreign_call(const char* path) {
#ifdef __x86_64__
  if (is(path, "kill-x32")) {
    say("trying an x32 call");
    syscall(__X32_SYSCALL_BIT | SYS_getpid);
    return true;
  }
  if (is(path, "kill-i386")) {
    say("trying an i386 call");
    long result = 20;  // i386's getpid
    asm volatile("int $0x80" : "+a"(result) : : "memory", "r8", "r9", "r10", "r11");
    return true;
  }
#else
  (void)path;
#endif
  return false;
}

int take_path(const char* path, scd::LinuxPlatform& platform, int syslog_done) {
  scd::WallTime now;
  if (platform.read_clock(now) != 0) return 6;
  if (is(path, "pass")) {
    scd::WaitEnd reached = scd::WaitEnd::clock_set;
    if (platform.wait_for_clock({now.seconds + 1, 0}, reached) != 0) return 7;  // the next whole second
    if (platform.delay_milliseconds(10) != 0) return 8;
    if (platform.replace_state_file("probe-record", "a record\n") != 0) return 9;
    // The step's call as the daemon makes it, with a nanosecond count the
    // kernel refuses (EINVAL) before it looks at the clock; without
    // CAP_SYS_TIME, EPERM comes first. The same for the setting.
    timex step{};
    step.modes = ADJ_SETOFFSET | ADJ_NANO;
    step.time.tv_usec = 2'000'000'000;
    if (clock_adjtime(CLOCK_REALTIME, &step) >= 0 || (errno != EINVAL && errno != EPERM)) return 10;
    const timespec setting{now.seconds, 2'000'000'000};
    if (clock_settime(CLOCK_REALTIME, &setting) == 0 || errno != EINVAL) return 11;
    scd::log_information(platform, "probe: confined");
    say("allowed calls work");
    socket(AF_INET, SOCK_DGRAM, 0);  // not on the list: the end
    say("the forbidden call returned");
    return 0;
  }
  if (is(path, "files")) {
    say_open("/etc/shadow, read", open("/etc/shadow", O_RDONLY | O_CLOEXEC));
    say_open("/etc/passwd, read", open("/etc/passwd", O_RDONLY | O_CLOEXEC));
    say_open("/etc/passwd, written", open("/etc/passwd", O_WRONLY | O_APPEND | O_CLOEXEC));
    const std::string made = "/tmp/scd-probe-" + std::to_string(getpid());
    const int tmp = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    say_open("a new file in /tmp", tmp);
    say_open("the zone, read", open(zone.c_str(), O_RDONLY | O_CLOEXEC));
    const std::string record = state_directory + "/probe-file";
    say_open("a new file in the state directory",
             open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    const std::string renamed = state_directory + "/probe-file.renamed";
    say_result("the state directory, renamed in", renameat(AT_FDCWD, record.c_str(), AT_FDCWD, renamed.c_str()));
    say_open("another new file there", open(record.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    say_result("a file renamed over another there", renameat(AT_FDCWD, record.c_str(), AT_FDCWD, renamed.c_str()));
    say_result("the zone's directories watched again",
               platform.watch_zone_file(zoneinfo.c_str(), "Test/Zone") == 0 ? 0 : -1);
    // Not governed by Landlock: what the user may read, it may watch.
    say_result("a watch on /etc",
               inotify_add_watch(platform.zone_watch_fd(), "/etc", scd::zone_watch_mask) >= 0 ? 0 : -1);
    return 0;
  }
  if (made_foreign_call(path)) {
    say("the foreign call returned");
    return 0;
  }
  if (const long call = forbidden_call_of(path, platform); call >= 0) {
    say("no trap for call " + std::to_string(call));
    return 0;
  }
  if (is(path, "record-refused")) {
    const int failure = platform.replace_state_file("probe-record", std::string(8192, 'x'));
    scd::log_warning(platform, "probe: cannot write the step record: %s", std::strerror(failure));
    say(std::string("record: ") + (failure == 0 ? "written" : std::strerror(failure)));
    return 0;
  }
  if (is(path, "rtc")) {
    const int failure = scd::write_rtc_from_clock(platform, platform).system_errno;
    say(std::string("rtc: ") + (failure == 0 ? "written" : std::strerror(failure)));
    return 0;
  }
  if (is(path, "log")) {
    scd::log_information(platform, "probe: a line of %s", "information");
    if (syslog_done >= 0) {  // until the listener is gone
      char byte = 0;
      while (read(syslog_done, &byte, 1) > 0) {
      }
    }
    scd::log_warning(platform, "probe: a warning: %s", std::strerror(EIO));
    platform.notify_service_manager("STATUS=probe: told");  // with $NOTIFY_SOCKET only
    scd::log_information(platform, "probe: last");
    say("alive after the log lines");
    return 0;
  }
  if (is(path, "status-11")) {
    try {
      scd::raise_clock_failure("set the clock", EPERM);
    } catch (const scd::ProgramEnd& raised) {
      end(raised);
    }
  }
  if (is(path, "status-12")) {
    try {
      scd::raise_overflow("the probe's sum");
    } catch (const scd::ProgramEnd& raised) {
      end(raised);
    }
  }
  if (is(path, "status-70")) {
    try {
      throw std::bad_alloc();
    } catch (const std::exception& failure) {
      scd::end_program(program, failure);
    }
  }
  if (is(path, "terminate")) {
    try {
      throw std::runtime_error("the cause, named");
    } catch (...) {
      std::terminate();  // as the runtime does for an exception that may not pass
    }
  }
  assert(!is(path, "abort"));  // glibc prints the assertion, then abort()
  if (is(path, "wait")) {
    say("waiting");
    scd::WaitEnd reached = scd::WaitEnd::clock_set;
    if (platform.wait_for_clock({now.seconds + 600, 0}, reached) != 0) return 7;
    say("the wait ended");
    return 0;
  }
  if (is(path, "pause")) {
    say("pausing");
    if (platform.delay_milliseconds(600'000) != 0) return 8;
    say("the pause ended");
    return 0;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* path = argv[1];
  const std::string work = argv[2];
  const std::string state = argc > 3 ? argv[3] : work;
  const std::string sink = std::getenv("PROBE_SINK") != nullptr ? std::getenv("PROBE_SINK") : "standard-error";
  const std::string rtc = std::getenv("PROBE_RTC") != nullptr ? std::getenv("PROBE_RTC") : work + "/no-rtc";
  zoneinfo = work + "/zoneinfo";
  zone = zoneinfo + "/Test/Zone";
  state_directory = state;

  scd::report_terminate_on_standard_error();
  if (scd::reset_inherited_signals() != 0) return 3;
  int done[2] = {-1, -1};
  const bool to_syslog = sink.rfind("syslog", 0) == 0 || sink == "journal-gone";
  if (to_syslog) {
    if (pipe(done) != 0) return 3;
    listen_for_syslog(work + "/log", work + "/syslog", sink == "syslog-gone" ? 1 : 0, done[1]);
    close(done[1]);
  }
  // The listener stays root's; the probe becomes the user as the daemon does.
  const char* user = std::getenv("SCD_USER") != nullptr ? std::getenv("SCD_USER") : scd::daemon_user;
  if (const scd::UserChange change = scd::become_daemon_user(user, state.c_str(), "/var/lib/seasonal-clock-daemon");
      change.end != scd::UserChangeEnd::not_root && change.end != scd::UserChangeEnd::changed) {
    std::fprintf(stderr, "probe: cannot become the user %s: %s\n", user,
                 change.step != nullptr ? change.step : "no such user, or of uid 0");
    return 5;
  }
  if (sink == "journal-gone" || sink == "standard-error-gone") break_standard_error(sink == "journal-gone");
  const std::string syslog_path = work + "/log";
  scd::LinuxPlatform platform(scd::DevicePaths{rtc.c_str(), syslog_path.c_str()});
  scd::StateDirectoryFound found;
  if (platform.open_state_directory(state.c_str(), found) != 0 || platform.prepare_for_confinement() != 0) return 3;
  const bool follows_zone = access(zone.c_str(), F_OK) == 0;
  if (follows_zone && platform.watch_zone_file(zoneinfo.c_str(), "Test/Zone") != 0) return 3;
  scd::WallTime now;
  if (platform.read_clock(now) != 0) return 4;
  const scd::Confinement confinement =
      scd::confine_process({platform.state_directory_fd(), follows_zone ? zoneinfo.c_str() : nullptr, rtc.c_str()},
                           {platform.notify_fd(), platform.syslog_fd(), platform.zone_watch_fd()});
  if (confinement.failure) {
    std::fprintf(stderr, "cannot %s: %s\n", confinement.failure.step, std::strerror(confinement.failure.system_errno));
    return 5;
  }
  say(confinement.landlock == 0 ? std::string("landlock: in force")
                                : std::string("landlock: not in force: ") + std::strerror(confinement.landlock));
  scd::release_start_up_memory();
  return take_path(path, platform, sink == "syslog-gone" ? done[0] : -1);
}
