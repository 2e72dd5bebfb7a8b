// scd-clock-watch [--after-step=TAIL] SECONDS [PID]: watches CLOCK_REALTIME
// against CLOCK_BOOTTIME for that many seconds (with TAIL, until TAIL seconds
// after the first step, SECONDS at the latest), sampling both about every
// millisecond. Between two samples the realtime clock should advance exactly
// as far as the boot clock;
// any difference larger than step_threshold_ns is a step of the clock, and
// one line is printed for it:
//
//   step size_ns=N before=SECONDS.NANOSECONDS window_ns=N
//
// size_ns: how far the realtime clock jumped beyond the time that passed;
// before: the realtime clock at the last sample before the step (the step
// happened within window_ns after it). At the end one summary line:
//
//   watch samples=N steps=N max_window_ns=N
//
// With PID, the process PID is sent SIGKILL as soon as the first step is seen
// (within a sample of it), and one more line tells so:
//
//   killed pid=N
//
// Linked statically, so that it runs in a bare test machine.

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;
constexpr std::int64_t sample_period_ns = 1'000'000;
// Far above any drift between the two clocks, far below any clock shift.
constexpr std::int64_t step_threshold_ns = 5'000'000;

std::int64_t read_ns(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * ns_per_second + ts.tv_nsec;
}

timespec to_timespec(std::int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / ns_per_second);
  ts.tv_nsec = static_cast<long>(ns % ns_per_second);
  return ts;
}

struct Sample {
  std::int64_t realtime;
  std::int64_t boottime;
};

// A reading of the realtime clock between two of the boot clock, taken again
// until the two boot readings lie within good_bracket_ns (else the narrowest
// of max_tries): a watcher interrupted between its reads would otherwise see
// a step that is not there, and its reverse at the next sample.
constexpr std::int64_t good_bracket_ns = 100'000;
constexpr int max_tries = 100;

Sample take_sample() {
  Sample best{};
  std::int64_t best_bracket = INT64_MAX;
  for (int tries = 0; tries < max_tries && best_bracket > good_bracket_ns; ++tries) {
    const std::int64_t boot_before = read_ns(CLOCK_BOOTTIME);
    const std::int64_t realtime = read_ns(CLOCK_REALTIME);
    const std::int64_t boot_after = read_ns(CLOCK_BOOTTIME);
    if (boot_after - boot_before < best_bracket) {
      best_bracket = boot_after - boot_before;
      best = {realtime, boot_before + best_bracket / 2};
    }
  }
  return best;
}

void sleep_until_boottime(std::int64_t deadline_ns) {
  const timespec deadline = to_timespec(deadline_ns);
  while (clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

void print_step(const Sample& previous, const Sample& current) {
  const std::int64_t size = (current.realtime - previous.realtime) - (current.boottime - previous.boottime);
  // The sign goes in front: a clock before 1970 gives a negative second count.
  const std::int64_t before = previous.realtime;
  const char* sign = before < 0 ? "-" : "";
  const std::int64_t magnitude = before < 0 ? -before : before;
  std::printf("step size_ns=%" PRId64 " before=%s%" PRId64 ".%09" PRId64 " window_ns=%" PRId64 "\n", size, sign,
              magnitude / ns_per_second, magnitude % ns_per_second, current.boottime - previous.boottime);
  std::fflush(stdout);
}

// pid = a decimal process id above 0
bool read_pid(const char* text, pid_t& pid) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value <= 0 || value > 4'194'304) return false;
  pid = static_cast<pid_t>(value);
  return true;
}

// seconds = a decimal count above 0, at most a day
bool read_seconds(const char* text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text, &end);
  return end != text && *end == '\0' && seconds > 0.0 && seconds <= 86'400.0;
}

std::int64_t nanoseconds_of(double seconds) {
  return static_cast<std::int64_t>(seconds * static_cast<double>(ns_per_second));
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view tail_option = "--after-step=";
  double tail = 0.0;
  const bool tail_given = argc >= 2 && std::string_view(argv[1]).starts_with(tail_option);
  if (tail_given) {
    --argc;
    ++argv;
  }
  double seconds = 0.0;
  pid_t kill_pid = 0;
  if (argc < 2 || argc > 3 || !read_seconds(argv[1], seconds) || (argc == 3 && !read_pid(argv[2], kill_pid)) ||
      (tail_given && !read_seconds(argv[0] + tail_option.size(), tail))) {
    std::fputs("usage: scd-clock-watch [--after-step=TAIL] SECONDS [PID]\n", stderr);
    return 1;
  }
  Sample previous = take_sample();
  std::int64_t stop = previous.boottime + nanoseconds_of(seconds);
  std::int64_t samples = 1;
  std::int64_t steps = 0;
  std::int64_t max_window = 0;
  while (previous.boottime < stop) {
    // Paced from the last sample, not from a fixed grid: a watcher that was
    // held up does not race to catch up.
    sleep_until_boottime(previous.boottime + sample_period_ns);
    const Sample current = take_sample();
    ++samples;
    const std::int64_t window = current.boottime - previous.boottime;
    if (window > max_window) max_window = window;
    const std::int64_t size = (current.realtime - previous.realtime) - window;
    if (size > step_threshold_ns || size < -step_threshold_ns) {
      // Killed first, printed after: the kill lands as close to the step as
      // the sampling allows.
      const bool killed = kill_pid > 0 && steps == 0 && kill(kill_pid, SIGKILL) == 0;
      print_step(previous, current);
      if (killed) {
        std::printf("killed pid=%d\n", static_cast<int>(kill_pid));
        std::fflush(stdout);
      }
      if (tail_given && steps == 0 && current.boottime + nanoseconds_of(tail) < stop) {
        stop = current.boottime + nanoseconds_of(tail);
      }
      ++steps;
    }
    previous = current;
  }
  std::printf("watch samples=%" PRId64 " steps=%" PRId64 " max_window_ns=%" PRId64 "\n", samples, steps, max_window);
  return 0;
}
