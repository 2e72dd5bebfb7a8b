#include "machine_life.hpp"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <queue>
#include <string_view>
#include <utility>

#include "base/program_end.hpp"
#include "daemon/daemon_cycle.hpp"
#include "daemon/daemon_start.hpp"
#include "daemon/rule_in_force.hpp"
#include "daemon/rule_source.hpp"
#include "drawn_rule.hpp"
#include "judge_clock.hpp"
#include "simulated_machine.hpp"
#include "simulation_random.hpp"
#include "step/step_record.hpp"

namespace scd::simulate {

namespace {
constexpr std::int64_t second_ns = 1'000'000'000;
constexpr std::int64_t minute = 60;
constexpr std::int64_t hour = 3600;
constexpr std::int64_t day = 86'400;
constexpr std::int64_t year_seconds = 31'556'952;  // the Gregorian year's mean
constexpr std::size_t events_kept = 40;
constexpr std::int64_t around = 3;  // checkpoints each second this far either side of a transition

// The life's end: thrown through the daemon's code from the last event.
struct LifeOver {};

// The judge's instants are nanoseconds from an epoch of the life's own (its
// first second), so that 64 bits hold a life in any year, not only up to
// 2262; one life is lived at a time.
std::int64_t judge_epoch = 0;  // UTC seconds

// The whole seconds of a span of nanoseconds (floored).
std::int64_t seconds_in(std::int64_t ns) { return ns / second_ns - (ns % second_ns < 0 ? 1 : 0); }
// The UTC second that holds the instant `ns`.
std::int64_t second_of(std::int64_t ns) { return judge_epoch + seconds_in(ns); }
// The instant of the start of the UTC second `second`.
std::int64_t ns_at(std::int64_t second) { return (second - judge_epoch) * second_ns; }

std::int64_t ns_of(const WallTime& time) { return ns_at(time.seconds) + time.nanoseconds; }
WallTime wall_of(std::int64_t ns) {
  std::int64_t seconds = judge_epoch + ns / second_ns;
  std::int64_t rest = ns % second_ns;
  if (rest < 0) {
    seconds -= 1;
    rest += second_ns;
  }
  return {seconds, static_cast<std::int32_t>(rest)};
}

// A second as text, by the judge's own calendar: "2026-10-25 03:00:00".
std::string text_of_second(std::int64_t second) {
  const std::int64_t days = second / day - (second % day < 0 ? 1 : 0);
  const std::int64_t rest = second - days * day;
  std::int64_t year = 0;
  int month = 0;
  int mday = 0;
  civil_from_days(days, year, month, mday);
  char text[48];
  std::snprintf(text, sizeof text, "%04" PRId64 "-%02d-%02d %02d:%02d:%02d", year, month, mday,
                static_cast<int>(rest / hour), static_cast<int>(rest % hour / minute), static_cast<int>(rest % minute));
  return text;
}

std::string text_of_ns(std::int64_t ns) {
  const WallTime time = wall_of(ns);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%09d", time.nanoseconds);
  return text_of_second(time.seconds) + fraction;
}

// "YYYY-MM-DD HH:MM:SS" at `at` in a log line, as a second of the local clock.
std::optional<std::int64_t> second_in(std::string_view line, std::size_t at) {
  if (at + 19 > line.size()) return std::nullopt;
  long long year = 0;
  int month = 0;
  int mday = 0;
  int h = 0;
  int m = 0;
  int s = 0;
  const std::string part(line.substr(at, 19));
  if (std::sscanf(part.c_str(), "%lld-%d-%d %d:%d:%d", &year, &month, &mday, &h, &m, &s) != 6) return std::nullopt;
  return days_from_civil(year, month, mday) * day + h * hour + m * minute + s;
}

// The second after " at " in a line that holds `marker`.
std::optional<std::int64_t> instant_after(std::string_view line, std::string_view marker) {
  const std::size_t found = line.find(marker);
  if (found == std::string_view::npos) return std::nullopt;
  const std::size_t at = line.find(" at ", found);
  if (at == std::string_view::npos) return std::nullopt;
  return second_in(line, at + 4);
}

bool holds(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

// The daemon's reports of a difference it cannot mend: from each the clock
// may stay off until the next truth.
constexpr std::array<std::string_view, 7> reported_differences{
    "missed transition",
    "step cut short",
    "step not made",
    "cannot write the step record",
    "RTC not written",
    "step record set aside",
    "step record of another rule",
};

struct Event {
  std::int64_t utc;  // nanoseconds
  std::uint64_t order;
  enum class Kind : std::uint8_t { fault, start, truth, restore_record, restore_rtc, restore_zone, end } kind;
  Fault fault = Fault::crash;
  std::int64_t value = 0;  // what the fault needs: a count, a span, a shift

  bool operator>(const Event& other) const { return utc != other.utc ? utc > other.utc : order > other.order; }
};

// What is lost with the process: its rule, its memory, its parameter.
struct Process {
  ParameterText parameter;
  std::optional<RuleInForce> rule;
  StepMemory memory;
  std::optional<WallTime> start_reading;  // the first pass aims from it, as the daemon's main does
};

class Life final : public SimulatedMachine::World {
 public:
  Life(std::uint64_t seed, const SimulatedZones& zones, const LifeOptions& options)
      : random_(seed),
        setup_random_(seed ^ 0x5e70'b5ee'd500'0000ULL),
        machine_random_(seed ^ 0x3ac4'1de5'0000'0000ULL),
        classic_(options.classic),
        machine_files_(!options.before_machine_files),
        zones_(zones),
        trace_(options.trace),
        rule_(draw_rule()) {
    outcome_.seed = seed;
  }

  LifeOutcome run();

  std::optional<std::int64_t> next_event() override {
    if (events_.empty()) return std::nullopt;
    return std::max(events_.top().utc - boot_utc_, platform_->boot_clock());
  }
  void event_due() override {
    const Event event = events_.top();
    events_.pop();
    fire(event);
  }
  void clock_moving(const WallTime& from, const WallTime& to) override;
  void rtc_written() override {
    rtc_due_.reset();
    rtc_error_ns_ = error_ns_;
    rtc_ahead_ns_ = clock_ahead();
    rtc_of_rule_before_ = false;
  }
  void logged(std::string_view line) override;

 private:
  DrawnRule draw_rule();
  bool serves(const DrawnRule& rule) const;
  void draw_faults();
  void schedule(std::int64_t utc, Event::Kind kind, Fault fault = Fault::crash, std::int64_t value = 0) {
    events_.push({utc, next_order_++, kind, fault, value});
  }
  // A moment for a fault: mostly within seconds of a transition.
  std::int64_t fault_moment(Random& random);
  std::int64_t utc_now() const { return boot_utc_ + platform_->boot_clock(); }
  // The clock minus the true UTC, nanoseconds.
  std::int64_t clock_ahead() const { return ns_of(platform_->clock()) - utc_now(); }
  // The clock minus what it must read at the UTC nanosecond `utc`: the
  // local time of UTC moved by another hand's settings (error_ns_).
  std::int64_t deviation_at(std::int64_t utc) const {
    return deviation_from_truth(utc + clock_ahead(), utc + error_ns_, offset_at(second_of(utc + error_ns_)));
  }
  bool clock_set_wrong() const { return error_ns_ != 0 || crossed_shifts_ != 0; }
  // A deviation within the shifts of the transitions that another hand's
  // settings crossed: the daemon takes a transition set past as passed, and
  // one set back over as to come; the clock off by that shift then reaches
  // the next transition that far early or late, off by one more until the
  // true one comes.
  bool within_crossed_shifts(std::int64_t off) const {
    return crossed_shifts_ != 0 && off >= -2 * crossed_shifts_ * second_ns && off <= 2 * crossed_shifts_ * second_ns;
  }
  // Another hand sets the clock by `by` nanoseconds.
  void set_clock_wrong_by(std::int64_t by);
  // The sizes of the shifts of the transitions between two UTC seconds.
  std::int64_t shifts_between(std::int64_t from_second, std::int64_t until_second) const;
  std::int64_t repeated_hour_at(std::int64_t second) const;
  // Local time as it must be now.
  WallTime truth_now() const {
    const std::int64_t now = utc_now();
    return wall_of(now + offset_at(wall_of(now).seconds) * second_ns);
  }
  void note(const std::string& what);
  void fail(const std::string& what);
  void fire(const Event& event);
  void fire_fault(const Event& event);
  void start_process();
  void clear_clock_failures() {
    platform_->fail_reads_with(0);
    platform_->fail_sets_with(0);
    platform_->fail_delays_with(0);
    clock_failing_ = false;
  }
  // The rule as the daemon is given it: its parameter, or none (TZ).
  void give_rule(ParameterText& parameter, const std::string& text) const;
  void lose_process(const char* how);
  void reboot_machine(std::int64_t down_seconds);
  void exited(const ProgramEnd& end);
  bool refused_for_no_transition_ahead(int status) const;
  void open_allowance(Allowance kind, const std::string& why);
  std::int64_t next_instant_after(std::int64_t second) const;
  std::int64_t next_instants_passed() const;
  void settle_crossing_after();
  void settle_crossing(std::int64_t second);
  void adopt_difference(std::int64_t second, std::int64_t bound);
  void keep_difference(std::int64_t second, std::int64_t bound);
  void reopen_kept_difference(const char* why);
  // An allowance open, or one whose difference is kept while it may reopen.
  bool allowance_open() const { return allowance_ || kept_.has_value(); }
  void schedule_truth(std::int64_t not_before = std::numeric_limits<std::int64_t>::min());
  void set_judge(JudgeClock judge);
  void judge_until(std::int64_t utc);
  void judge_checkpoint(std::int64_t second);
  bool transition_between(std::int64_t from_second, std::int64_t until_second) const;
  // The judge's offset at a UTC second, from its transitions where they
  // were found (the same offsets, looked up instead of worked out again).
  std::int64_t offset_at(std::int64_t second) const;
  void check_rtc_due();
  void check_step(const WallTime& from, const WallTime& to);
  std::optional<std::int64_t> unstepped_instant(std::int64_t shift_ns) const;
  void forget_excused_steps_ahead();

  Random random_;
  // The draws that later lives add (their set-up, crashes in the start),
  // apart, so that the draws above stay those of the lives before.
  Random setup_random_;
  // The machine's own files drawn later still (/etc/localtime), apart again,
  // so that the lives drawn before keep every draw.
  Random machine_random_;
  bool classic_;  // the lives as they were before these draws: none of them made
  bool extra(double p) { return !classic_ && setup_random_.chance(p); }
  bool machine_files_;  // drawn: /etc/localtime, the rule file
  bool machine_extra(double p) { return !classic_ && machine_files_ && machine_random_.chance(p); }
  // Draws /etc/localtime (none, a link into the zoneinfo directory, a copy,
  // a link to no file) and whether SCD_CLOCK_KEEPS_LOCAL_TIME=1 is set; its
  // words for the life's first line.
  std::string draw_local_time();
  // Another rule of the life's form (native or POSIX) that the daemon
  // serves and the judge can judge over the life, for a changed rule file.
  std::optional<DrawnRule> draw_other_rule();
  // The judge's part of the rule in force replaced (a zone's file, the rule
  // file): the clock keeps the time of the rule before.
  // `followed`: by a running daemon that follows the zone's file.
  void judge_rule_replaced(std::int64_t now_second, std::int64_t read_before, std::int64_t before, bool followed);
  // The error of a reading `before` offset it held at the UTC second `read`,
  // moved to the judged rule's offset there (ns).
  std::int64_t moved_by(std::int64_t read, std::int64_t before) const { return (before - offset_at(read)) * second_ns; }
  // The error by which the judged rule's time reads what the RTC holds,
  // near `guess`; `guess` itself where a transition makes it two-sided.
  std::int64_t rtc_error_under_rule(std::int64_t guess) const;
  const SimulatedZones& zones_;
  bool trace_;
  DrawnRule rule_;
  JudgeClock judge_ = rule_.judge;
  std::string zone_judged_;  // the zone file the judge reads, for a followed zone
  LifeOutcome outcome_;
  std::deque<std::string> events_seen_;
  std::optional<SimulatedMachine> platform_;
  std::unique_ptr<Process> process_;
  std::priority_queue<Event, std::vector<Event>, std::greater<>> events_;
  std::uint64_t next_order_ = 0;
  std::int64_t life_start_ = 0;  // UTC seconds
  std::int64_t life_end_ = 0;
  std::int64_t boot_utc_ = 0;  // UTC nanoseconds when the boot clock read 0
  int boots_ = 1;
  std::vector<TrueTransition> transitions_;  // of the judged rule, over the life and a year either side

  // The judge's state.
  std::int64_t cursor_ = 0;               // the next second to judge from
  std::size_t transition_index_ = 0;      // the first transition whose checkpoints may lie ahead
  std::optional<std::string> allowance_;  // why the clock may differ until the next truth
  // Another hand's settings since the last truth: the clock must read the
  // local time of UTC moved by this, exactly, but for the shifts of the
  // transitions the settings crossed (crossed_shifts_, seconds).
  std::int64_t error_ns_ = 0;
  std::int64_t crossed_shifts_ = 0;
  std::int64_t largest_shift_ = 0;          // seconds: of the transitions of every zone judged in the life
  std::uint64_t faults_since_truth_ = 0;    // faults drawn (and crashes in the start) since the last truth
  bool rtc_of_rule_before_ = false;         // the RTC not written since the rule was replaced
  std::int64_t rtc_ahead_ns_ = 0;           // what the RTC holds: its reading minus the true UTC, from its last setting
  std::int64_t rtc_error_ns_ = 0;           // the error the RTC holds, from its last write
  std::optional<std::int64_t> pause_ends_;  // UTC ns: the end of the day's pause after the daemon's last step
  Allowance allowance_kind_ = Allowance::clock_set_wrong;
  std::optional<std::int64_t> adopt_after_;       // UTC second: the allowance ends there (adopt_difference)
  std::optional<std::int64_t> crossing_settles_;  // UTC second: another hand's crossing has had its effect
  // A difference the daemon settled on before its fault has had all its
  // effect (an allowance's or a crossing's), kept as the clock's: the
  // checkpoints that read it are right, exactly; one that does not, a new
  // fault or a start reopens what it came from, as it was.
  struct KeptDifference {
    std::int64_t ns;  // added to error_ns_ and rtc_error_ns_
    std::optional<std::string> allowance;
    Allowance kind;
    std::optional<std::int64_t> adopt_after;
    std::int64_t crossed_shifts;
    std::optional<std::int64_t> crossing_settles;
    std::int64_t until;  // UTC second: then it is the clock's for good
  };
  std::optional<KeptDifference> kept_;
  std::int64_t last_change_ = 0;  // UTC second of the last fault, start, step or allowance opened
  bool truth_scheduled_ = false;
  std::optional<std::int64_t> down_since_;  // UTC seconds: no daemon runs since
  bool world_setting_ = false;              // the clock moves by the world's hand
  std::optional<std::int64_t> rtc_due_;     // UTC nanoseconds by which a step's RTC write is due
  bool rtc_failing_ = false;
  bool record_failing_ = false;
  bool reported_ = false;                             // a difference reported since the last start
  bool missed_reported_ = false;                      // a missed transition reported since the last step
  std::optional<std::int64_t> away_step_;             // the instant of a step the daemon said it makes away from it
  std::optional<std::int64_t> resumed_from_suspend_;  // UTC ns of the last resume
  // Each transition stepped (by its local instant): whether under an allowance.
  std::map<std::int64_t, bool> stepped_;
  // The latest step (local) the record may hold that was made, or cut
  // short, while the clock could be wrong: it may lie ahead of the truth.
  std::optional<std::int64_t> ahead_of_truth_;
  std::optional<int> expected_exit_;
  std::optional<std::string> armed_;          // a crash planned at a lasting effect: "power loss" or "crash"
  const char* losing_ = nullptr;              // why the world ends the process now
  std::optional<std::int64_t> reboot_after_;  // seconds off, once the process is gone
  std::string zone_removed_bytes_;            // the zone put back after a removal
  bool zone_missing_ = false;
  std::optional<JudgeClock> unnoticed_zone_;  // the zone a running daemon serves while its file was replaced
  // Another hand moved a clock that was off since the daemon's last step,
  // or the record could not be written: the record no longer tells what the
  // clock holds, so a transition missed later may go untold, until the
  // daemon's next step recorded.
  bool record_stale_ = false;
  // A record the daemon could not write, until it says it wrote it (or
  // makes a step the record then holds).
  bool record_unwritten_ = false;
  bool clock_failing_ = false;
  bool watch_fails_ = false;
  bool unfollowed_zone_ = false;
  // The daemon's last step as its record holds it: the local instant and
  // the shift (ns); and a step that must be made again (the clock set back
  // more than its shift before it).
  std::optional<std::pair<std::int64_t, std::int64_t>> last_step_;
  std::optional<std::pair<std::int64_t, std::int64_t>>
      expected_again_;  // the running daemon serves a zone whose file was replaced unwatched  // a clock call set to
                        // fail at its next call
  // The life's set-up.
  bool rule_from_tz_ = false;  // the rule in TZ, no parameter
  // /etc/localtime says the clock may keep UTC and SCD_CLOCK_KEEPS_LOCAL_TIME
  // is not set: each start ends with status 2, until the operator sets it.
  bool refused_as_utc_clock_ = false;
  bool rule_file_ = false;  // TZ from the rule file (SCD_RULE_FILE), which may change
  bool has_rtc_ = true;
};

bool Life::serves(const DrawnRule& rule) const {
  SimulatedPlatform scratch(WallTime{life_start_, 0});
  for (const auto& [name, bytes] : zones_.files) scratch.put_zone_file(name, bytes);
  auto process = std::make_unique<Process>();
  if (rule_from_tz_) scratch.set_environment("TZ", rule.text);
  try {
    give_rule(process->parameter, rule.text);
    read_rule_at_entry(process->parameter, scratch, scratch, scratch.clock());
  } catch (const ProgramEnd&) {
    return false;
  }
  return true;
}

DrawnRule Life::draw_rule() {
  const double form = random_.unit();
  if (form < 0.34) return draw_posix(random_, classic_ ? nullptr : &setup_random_);
  if (form < 0.67) return draw_native(random_);
  return draw_zone(random_, zones_);
}

std::int64_t Life::fault_moment(Random& random) {
  const std::int64_t span = (life_end_ - life_start_) * second_ns;
  if (transitions_.empty() || random.chance(0.3)) return ns_at(life_start_) + random.below_i64(span);
  const TrueTransition& near = transitions_[random.below(transitions_.size())];
  // Within three seconds either side, a third of them within a millisecond.
  const std::int64_t width = random.chance(0.33) ? 2'000'000 : 6 * second_ns;
  return ns_at(near.utc) - width / 2 + random.below_i64(width);
}

void Life::draw_faults() {
  const double years = outcome_.years;
  // Faults a year, by kind: several a year in all, most around the instants.
  constexpr std::array<double, fault_kinds> per_year{1.0, 0.6,  0.4, 0.5, 0.3, 0.15, 0.1, 0.15, 0.2, 0.2,
                                                     0.2, 0.15, 0.1, 0.3, 0.1, 0.1,  0.6, 0.3,  0.1, 0.3};
  for (std::size_t kind = 0; kind < fault_kinds; ++kind) {
    const auto fault = static_cast<Fault>(kind);
    // The kinds added later draw from their own stream: the lives before
    // keep their draws.
    if (classic_ && fault > Fault::crash_at_call) continue;
    if (fault == Fault::rule_file_changed && !rule_file_) continue;
    Random& draw = fault == Fault::rule_file_changed ? machine_random_
                   : fault > Fault::crash_at_call    ? setup_random_
                                                     : random_;
    if ((fault == Fault::zone_replaced || fault == Fault::zone_removed) && !rule_.zone) continue;
    const double expected = per_year[kind] * years;
    auto count = static_cast<std::uint64_t>(expected);
    if (draw.unit() < expected - static_cast<double>(count)) ++count;
    for (std::uint64_t i = 0; i < count; ++i) {
      std::int64_t at = fault_moment(draw);
      std::int64_t value = 0;
      switch (fault) {
        case Fault::crash_at_effect:
        case Fault::power_loss:
          at -= draw.below_i64(10 * second_ns);  // armed shortly before
          value = static_cast<std::int64_t>(draw.below(4));
          break;
        case Fault::crash_at_call:
          at -= draw.below_i64(10 * second_ns);
          value = static_cast<std::int64_t>(draw.below(24));
          break;
        case Fault::clock_call_fails:
          at -= draw.below_i64(10 * second_ns);
          value = static_cast<std::int64_t>(draw.below(4));  // which: read, set, wait (twice as often)
          break;
        case Fault::record_torn: value = static_cast<std::int64_t>(draw.below(3)); break;
        case Fault::suspend:
          at -= draw.below_i64(2 * hour * second_ns);
          value = (2 * hour + static_cast<std::int64_t>(draw.below(4 * hour))) * second_ns;
          break;
        case Fault::clock_set_seconds:
          value = (1 + static_cast<std::int64_t>(draw.below(59))) * second_ns + draw.below_i64(second_ns);
          break;
        case Fault::clock_set_hours:
          value = (1 + static_cast<std::int64_t>(draw.below(12))) * hour * second_ns + draw.below_i64(second_ns);
          break;
        case Fault::clock_set_months:
          value = (30 + static_cast<std::int64_t>(draw.below(170))) * day * second_ns;
          break;
        default: break;
      }
      if (value != 0 && draw.chance(0.5) && fault >= Fault::clock_set_seconds) value = -value;
      if (at > ns_at(life_start_) && at < ns_at(life_end_)) schedule(at, Event::Kind::fault, fault, value);
    }
  }
}

void Life::note(const std::string& what) {
  std::string line = text_of_ns(utc_now()) + " UTC  " + what;
  if (trace_) std::printf("%s\n", line.c_str());
  events_seen_.push_back(std::move(line));
  if (!trace_ && events_seen_.size() > events_kept) events_seen_.pop_front();
}

void Life::fail(const std::string& what) {
  if (outcome_.wrong) return;
  outcome_.wrong = true;
  outcome_.years_before_wrong =
      static_cast<double>(second_of(utc_now()) - life_start_) / static_cast<double>(year_seconds);
  outcome_.wrong_checkpoint = text_of_ns(utc_now()) + " UTC: " + what;
  note("WRONG: " + what);
  throw LifeOver{};
}

void Life::open_allowance(Allowance kind, const std::string& why) {
  reopen_kept_difference("an allowance opens");
  last_change_ = second_of(utc_now());
  if (!allowance_) {
    note("allowed to differ until the next truth, or past the next instant: " + why);
    allowance_ = why;
    allowance_kind_ = kind;
  }
  // Past the next instant (of the true time and of the clock's), with a
  // day's pause after it, the daemon has done all that this fault makes it
  // do; what the clock is off by then it keeps (adopt_difference).
  // Not before: until the daemon's next step is recorded, a start may
  // count a transition missed before and one missed since as undoing each
  // other, or take one set past as missed.
  const std::int64_t after = next_instants_passed() + 2 * day;
  adopt_after_ = std::max(adopt_after_.value_or(after), after);
  schedule_truth();
}

// A setting across transitions has had all its effect once the clock and
// the true time are past the next instant and the day's pause after it:
// until the daemon's next step is recorded, a start takes a transition set
// past as missed (and catches it up, or reports it).
void Life::settle_crossing_after() {
  last_change_ = second_of(utc_now());
  const std::int64_t after = next_instants_passed() + 2 * day;
  crossing_settles_ = std::max(crossing_settles_.value_or(after), after);
}
// Settled, the difference a crossing left (within its shifts) is the clock's.
void Life::settle_crossing(std::int64_t second) {
  const std::int64_t off = deviation_at(ns_at(second));
  if (!within_crossed_shifts(off) && off != 0) return;  // judged below
  const std::int64_t read = second_of(ns_at(second) + error_ns_);
  const std::int64_t span = (off < 0 ? -off : off) / second_ns + 1;
  if (shifts_between(read - span, read + span) != 0) {
    crossing_settles_ = *crossing_settles_ + day;
    return;
  }
  error_ns_ += off;
  rtc_error_ns_ += off;
  crossed_shifts_ = 0;
  crossing_settles_.reset();
  if (off != 0)
    note("the crossing settles: the clock keeps its difference of " + std::to_string(off / second_ns) + " s");
}

// The UTC second by which the true time has passed its next instant and
// the clock (off by error_ns_) its own.
std::int64_t Life::next_instants_passed() const {
  const std::int64_t now = second_of(utc_now());
  const std::int64_t read = second_of(utc_now() + error_ns_);
  return std::max(next_instant_after(now), next_instant_after(read) - (read - now));
}

std::int64_t Life::next_instant_after(std::int64_t second) const {
  const auto next = std::upper_bound(transitions_.begin(), transitions_.end(), second,
                                     [](std::int64_t s, const TrueTransition& t) { return s < t.utc; });
  return next == transitions_.end() ? second + year_seconds : next->utc;
}

// An allowance past its fault's last effect: the difference it left, within
// what the faults can cause, is the clock's from now on, as another hand's
// setting would be, and every later checkpoint is judged exactly by it.
void Life::adopt_difference(std::int64_t second, std::int64_t bound) {
  const std::int64_t off = deviation_at(ns_at(second));
  if (off < -bound || off > bound) return;  // judged below: wrong
  const std::int64_t read = second_of(ns_at(second) + error_ns_);
  const std::int64_t span = (off < 0 ? -off : off) / second_ns + 1;
  if (shifts_between(read - span, read + span) != 0) {
    adopt_after_ = *adopt_after_ + day;  // a transition near: later
    return;
  }
  error_ns_ += off;
  rtc_error_ns_ += off;
  note("the allowance ends past the next instant" +
       (off == 0 ? std::string() : ": the clock keeps its difference of " + std::to_string(off / second_ns) + " s"));
  allowance_.reset();
  adopt_after_.reset();
}

// Once the daemon has done what the fault made it do at once (a minute with
// no fault, start or step, the daemon running, no transition within a day
// of the true time or of the clock's reading), the difference it left,
// within what the faults can cause, is kept as the clock's: what the daemon
// can know until another hand puts the clock right. Until the fault has had
// all its effect (adopt_after_, crossing_settles_) it may still move the
// clock by a start or a step (a record set aside in a repeated hour, missed
// transitions that undo each other): then it reopens.
void Life::keep_difference(std::int64_t second, std::int64_t bound) {
  const std::int64_t off = deviation_at(ns_at(second));
  if (allowance_ ? off < -bound || off > bound : !within_crossed_shifts(off)) return;
  const std::int64_t read = second_of(ns_at(second) + error_ns_);
  if (shifts_between(second - day, second + day) != 0 || shifts_between(read - day, read + day) != 0) return;
  // Until the fault has had all its effect: for a crossing, not before the
  // true time and the clock are past their next instants.
  std::int64_t until = std::max(adopt_after_.value_or(second), crossing_settles_.value_or(second));
  if (crossed_shifts_ != 0) until = std::max(until, next_instants_passed() + 2 * day);
  kept_ = KeptDifference{off, allowance_, allowance_kind_, adopt_after_, crossed_shifts_, crossing_settles_, until};
  error_ns_ += off;
  rtc_error_ns_ += off;
  allowance_.reset();
  adopt_after_.reset();
  crossed_shifts_ = 0;
  crossing_settles_.reset();
  note("the difference the daemon left, " + std::to_string(static_cast<double>(off) / 1e9) +
       " s, kept as the clock's until " + text_of_second(until) + " UTC, unless it moves");
}

void Life::reopen_kept_difference(const char* why) {
  if (!kept_) return;
  error_ns_ -= kept_->ns;
  rtc_error_ns_ -= kept_->ns;
  if (kept_->allowance) {
    allowance_ = kept_->allowance;
    allowance_kind_ = kept_->kind;
    adopt_after_ = kept_->adopt_after;
  }
  crossed_shifts_ += kept_->crossed_shifts;
  if (kept_->crossing_settles)
    crossing_settles_ = std::max(crossing_settles_.value_or(*kept_->crossing_settles), *kept_->crossing_settles);
  kept_.reset();
  last_change_ = second_of(utc_now());
  note(std::string("the kept difference reopens: ") + why);
}

// The next truth: a hand that sets the clock and the RTC right, away from
// any transition, so that it never lands in a step's own hour.
void Life::schedule_truth(std::int64_t not_before) {
  if (truth_scheduled_) return;
  truth_scheduled_ = true;
  std::int64_t at =
      std::max(not_before, second_of(utc_now())) + hour + static_cast<std::int64_t>(random_.below(30 * day));
  for (const TrueTransition& t : transitions_) {
    if (t.utc > at + 2 * day) break;
    if (t.utc > at - 2 * day) at = t.utc + 2 * day + static_cast<std::int64_t>(random_.below(day));
  }
  schedule(ns_at(at), Event::Kind::truth);
}

void Life::set_judge(JudgeClock judge) {
  judge_ = std::move(judge);
  transitions_ = judge_.transitions(life_start_ - year_seconds, life_end_ + year_seconds);
  for (const TrueTransition& t : transitions_)
    largest_shift_ = std::max(largest_shift_, std::abs(t.offset_after - t.offset_before));
  transition_index_ = 0;
  while (transition_index_ < transitions_.size() && transitions_[transition_index_].utc + around < cursor_)
    ++transition_index_;
}

std::int64_t Life::offset_at(std::int64_t second) const {
  if (transitions_.empty() || second < life_start_ - year_seconds || second >= life_end_ + year_seconds)
    return judge_.offset_at(second);
  const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), second,
                                      [](std::int64_t s, const TrueTransition& t) { return s < t.utc; });
  return after == transitions_.begin() ? after->offset_before : std::prev(after)->offset_after;
}

bool Life::transition_between(std::int64_t from_second, std::int64_t until_second) const {
  const auto first = std::lower_bound(transitions_.begin(), transitions_.end(), from_second,
                                      [](const TrueTransition& t, std::int64_t s) { return t.utc < s; });
  return first != transitions_.end() && first->utc <= until_second;
}

// A clock set into the repeated hour after a transition back reads as the
// hour before it: a daemon whose record does not hold that transition makes
// it (again). The size of its shift then, else 0.
std::int64_t Life::repeated_hour_at(std::int64_t second) const {
  for (const TrueTransition& t : judge_.transitions(second - 2 * day, second + 1)) {
    const std::int64_t shift = t.offset_after - t.offset_before;
    if (shift < 0 && second >= t.utc && second < t.utc - shift) return -shift;
  }
  return 0;
}

std::int64_t Life::shifts_between(std::int64_t from_second, std::int64_t until_second) const {
  if (until_second < from_second) std::swap(from_second, until_second);
  const bool in_table = from_second > life_start_ - year_seconds && until_second < life_end_ + year_seconds;
  std::int64_t shifts = 0;
  for (const TrueTransition& t : in_table ? transitions_ : judge_.transitions(from_second, until_second + 1)) {
    if (t.utc > from_second && t.utc <= until_second) shifts += std::abs(t.offset_after - t.offset_before);
  }
  return shifts;
}

void Life::set_clock_wrong_by(std::int64_t by) {
  const std::int64_t before = second_of(utc_now() + error_ns_);
  error_ns_ += by;
  const std::int64_t after = second_of(utc_now() + error_ns_);
  crossed_shifts_ += shifts_between(before, after) + repeated_hour_at(after);
  // In the day's pause after a step the daemon looks at no clock: the
  // transitions the clock set wrong passes by its end are passed for it.
  if (pause_ends_ && *pause_ends_ > utc_now())
    crossed_shifts_ += shifts_between(after, after + seconds_in(*pause_ends_ - utc_now()) + 1);
  if (crossed_shifts_ != 0) settle_crossing_after();
  world_setting_ = true;
  platform_->set_clock_by_other_hand(wall_of(ns_of(platform_->clock()) + by));
  world_setting_ = false;
  forget_excused_steps_ahead();
  schedule_truth();
  // Set back more than its shift before the daemon's last step, with its
  // record sound and nothing else open, the clock must get that step again
  // when it reads its instant: the record bars no step so far from it.
  expected_again_.reset();
  if (last_step_ && process_ && !allowance_ && !record_stale_ && !record_unwritten_ && !record_failing_ &&
      platform_->clock().seconds < last_step_->first - std::abs(last_step_->second) / second_ns &&
      // ... and it reads it after the day's pause, when the daemon looks again
      (!pause_ends_ || platform_->clock().seconds + seconds_in(*pause_ends_ - utc_now()) < last_step_->first)) {
    // ... an instant of the rule in force (not of a zone replaced since).
    const std::vector<TrueTransition> near =
        judge_.transitions(last_step_->first - 2 * day, last_step_->first + 2 * day);
    if (std::none_of(near.begin(), near.end(), [&](const TrueTransition& t) {
          return t.utc + t.offset_before == last_step_->first &&
                 (t.offset_after - t.offset_before) * second_ns == last_step_->second;
        }))
      return;
    expected_again_ = last_step_;
    note("the step at " + text_of_second(last_step_->first) + " must be made again when the clock reads it");
  }
}

void Life::judge_checkpoint(std::int64_t second) {
  if (expected_again_ && second_of(ns_at(second) + clock_ahead()) > expected_again_->first + 2) {
    if (!allowance_open() && !down_since_ && !unfollowed_zone_ && process_)
      fail("the clock set back more than a shift before the daemon's last step read that step's instant, " +
           text_of_second(expected_again_->first) + ", and the daemon did not make it again");
    expected_again_.reset();
  }
  // Each allowed difference is made of steps missed or made twice, at most
  // one for each fault since the last truth (a crash, a failed write, a
  // zone replaced, ...), and one more while the clock that far off reaches
  // the next transition early or late, over a clock another hand may have
  // set across transitions. A zone not followed adds its own steps to those
  // of the zone that replaced it, which it misses.
  const std::int64_t bound =
      ((1 + static_cast<std::int64_t>(faults_since_truth_) + (unfollowed_zone_ ? 2 : 0)) * largest_shift_ +
       2 * crossed_shifts_) *
      second_ns;
  const bool settled = process_ && !down_since_ && !unfollowed_zone_;
  if (kept_ && second >= kept_->until && settled) {
    note("the kept difference is the clock's: its fault has had all its effect");
    kept_.reset();
  }
  if (allowance_ && adopt_after_ && second >= *adopt_after_ && settled) adopt_difference(second, bound);
  if (crossing_settles_ && second >= *crossing_settles_ && !allowance_ && settled) settle_crossing(second);
  if (!kept_ && (allowance_ || crossed_shifts_ != 0) && settled && second >= last_change_ + minute)
    keep_difference(second, bound);
  const std::int64_t off = deviation_at(ns_at(second));
  if (off == 0) {
    ++outcome_.checkpoints;
    if (kept_ && kept_->ns != 0) {
      ++outcome_.checkpoints_on_kept_difference;
    } else if (error_ns_ != 0) {
      ++outcome_.checkpoints_on_wrong_clock;
    }
    return;
  }
  if (within_crossed_shifts(off)) {
    ++outcome_.checkpoints_excused;
    ++outcome_.excused_by_kind[static_cast<std::size_t>(Allowance::clock_set_wrong)];
    return;
  }
  // With no daemon running the clock waits for the next start, which must
  // put it right or say why (start_process).
  if ((allowance_ || down_since_ || unfollowed_zone_) && off >= -bound && off <= bound) {
    ++outcome_.checkpoints_excused;
    if (!allowance_ && !down_since_) {
      ++outcome_.excused_by_kind[static_cast<std::size_t>(Allowance::zone_unfollowed)];
      return;
    }
    ++outcome_.excused_by_kind[static_cast<std::size_t>(allowance_ ? allowance_kind_ : Allowance::no_daemon)];
    return;
  }
  char what[160];
  std::snprintf(
      what, sizeof what, "the clock is off by %.9f s at the checkpoint %s UTC (it reads %s, must read %s)",
      static_cast<double>(off) / 1e9, text_of_second(second).c_str(), text_of_ns(ns_at(second) + clock_ahead()).c_str(),
      text_of_ns(ns_at(second) + error_ns_ + offset_at(second_of(ns_at(second) + error_ns_)) * second_ns).c_str());
  fail(what);
}

// The checkpoints before `utc` (nanoseconds): each day, and each second
// around every transition.
void Life::judge_until(std::int64_t utc) {
  check_rtc_due();
  for (;;) {
    const std::int64_t since_start = cursor_ - life_start_;
    std::int64_t next = life_start_ + (since_start + day - 1) / day * day;
    while (transition_index_ < transitions_.size() && transitions_[transition_index_].utc + around < cursor_)
      ++transition_index_;
    if (transition_index_ < transitions_.size())
      next = std::min(next, std::max(cursor_, transitions_[transition_index_].utc - around));
    if (ns_at(next) >= utc || next >= life_end_) {
      // Every second before `utc` is behind the judge now, checkpoint or not.
      cursor_ = std::max(cursor_, second_of(utc + second_ns - 1));
      return;
    }
    judge_checkpoint(next);
    cursor_ = next + 1;
  }
}

void Life::check_rtc_due() {
  if (rtc_due_ && utc_now() > *rtc_due_) {
    if (rtc_failing_ || !process_) {
      rtc_due_.reset();
      return;
    }
    fail("the RTC was not written within a second of the step");
  }
}

void Life::logged(std::string_view line) {
  if (trace_) note("log " + std::string(line));
  if (holds(line, "missed transition")) missed_reported_ = true;
  if (outcome_.catch_up && holds(line, "missed transition"))
    fail("with SCD_CATCH_UP=1 the daemon reported a missed transition instead of making it: " + std::string(line));
  for (std::size_t kind = 0; kind < reported_differences.size(); ++kind) {
    const std::string_view report = reported_differences[kind];
    if (holds(line, report)) {
      reported_ = true;
      if (report == "RTC not written") rtc_due_.reset();
      if (report == "cannot write the step record") record_unwritten_ = true;
      open_allowance(static_cast<Allowance>(static_cast<std::size_t>(Allowance::reported_missed) + kind),
                     "the daemon reported: " + std::string(line.substr(0, 120)));
    }
  }
  for (std::string_view under_way : {"step cut short", "step not made"}) {
    const std::optional<std::int64_t> at = instant_after(line, under_way);
    if (at && (allowance_open() || clock_set_wrong())) ahead_of_truth_ = std::max(ahead_of_truth_.value_or(*at), *at);
  }
  if (holds(line, "zone \"") && holds(line, "changed")) unnoticed_zone_.reset();
  if (holds(line, "step record written")) record_unwritten_ = false;
  if (holds(line, "step resumed")) away_step_ = instant_after(line, "step resumed");
  if (holds(line, "catching up")) away_step_ = instant_after(line, "catching up");
}

// Another hand set the clock: the steps made under an allowance (on a
// clock set ahead, say) that now lie ahead of its reading are to come
// again, as any transition ahead of it.
void Life::forget_excused_steps_ahead() {
  for (auto step = stepped_.upper_bound(platform_->clock().seconds); step != stepped_.end();)
    step = step->second ? stepped_.erase(step) : std::next(step);
}

// The local instant of the latest transition passed by the true time when
// it and those just before it, back to one stepped, passed unstepped and
// their shifts add up to `shift_ns`.
std::optional<std::int64_t> Life::unstepped_instant(std::int64_t shift_ns) const {
  const std::int64_t now_second = second_of(utc_now());
  auto passed = std::upper_bound(transitions_.begin(), transitions_.end(), now_second,
                                 [](std::int64_t s, const TrueTransition& t) { return s < t.utc; });
  std::optional<std::int64_t> latest;
  std::int64_t shifts = 0;
  while (passed != transitions_.begin()) {
    --passed;
    const std::int64_t local = passed->utc + passed->offset_before;
    if (stepped_.count(local) != 0 || passed->utc < life_start_) break;
    if (!latest) latest = local;
    shifts += (passed->offset_after - passed->offset_before) * second_ns;
    if (shifts == shift_ns) return latest;
  }
  return std::nullopt;
}

void Life::check_step(const WallTime& from, const WallTime& to) {
  ++outcome_.steps;
  const std::int64_t shift_ns = ns_of(to) - ns_of(from);
  const std::int64_t now = utc_now();
  last_change_ = second_of(now);
  if (has_rtc_) rtc_due_ = now + second_ns;
  if (unfollowed_zone_) ++faults_since_truth_;  // a step of a zone no longer in force: its effect outlives a truth
  pause_ends_ = now + day * second_ns;
  std::int64_t instant = from.seconds;
  bool of_an_instant = true;  // not for a step at the resume of a suspend
  const bool at_an_instant = from.nanoseconds == 0 && [&] {
    // A clock set far enough ahead or back reads beyond the table of the life.
    const bool in_table =
        from.seconds > life_start_ - year_seconds + 2 * day && from.seconds < life_end_ + year_seconds - 2 * day;
    for (const TrueTransition& t :
         in_table ? transitions_ : judge_.transitions(from.seconds - 2 * day, from.seconds + 2 * day)) {
      if (t.utc + t.offset_before == from.seconds && (t.offset_after - t.offset_before) * second_ns == shift_ns)
        return true;
      if (t.utc > from.seconds + 2 * day) break;
    }
    // A daemon that has not seen its zone's file replaced serves the zone before.
    if (!unnoticed_zone_) return false;
    const std::vector<TrueTransition> served =
        unnoticed_zone_->transitions(from.seconds - 2 * day, from.seconds + 2 * day);
    return std::any_of(served.begin(), served.end(), [&](const TrueTransition& t) {
      return t.utc + t.offset_before == from.seconds && (t.offset_after - t.offset_before) * second_ns == shift_ns;
    });
  }();
  if (trace_) note("step " + text_of_ns(ns_of(from)) + " -> " + text_of_ns(ns_of(to)));
  missed_reported_ = false;
  // Never early on the clock's own reading: a step resumed or caught up is
  // made once the clock reads the instant it names (a resumed one may come
  // up to the 0.1 s within which the clock counts as unmoved before it).
  if (!at_an_instant && away_step_ && ns_of(from) < ns_at(*away_step_) - second_ns / 10) {
    fail("a step made before the clock reads the instant it is for, " + text_of_second(*away_step_) +
         ": the clock moved from " + text_of_ns(ns_of(from)) + " to " + text_of_ns(ns_of(to)));
  }
  if (!at_an_instant) {
    // Away from an instant, a step is right where the judge's own account
    // has transitions passed unstepped (the daemon off across them, or cut
    // short between its record and its step) whose shifts it makes up.
    const std::optional<std::int64_t> unstepped = unstepped_instant(shift_ns);
    if (unstepped) {
      instant = *unstepped;
    } else if (away_step_ && (allowance_open() || clock_set_wrong())) {
      instant = *away_step_;  // on a clock the judge cannot follow, the daemon's own word
    } else if (resumed_from_suspend_ && *resumed_from_suspend_ == now) {
      of_an_instant = false;  // a step at resume, for the instant the machine slept through
    } else {
      fail("a step away from any instant: the clock moved from " + text_of_ns(ns_of(from)) + " to " +
           text_of_ns(ns_of(to)));
    }
  }
  const std::optional<std::int64_t> said_instant = away_step_;
  away_step_.reset();
  if (at_an_instant && !record_failing_) {
    record_stale_ = false;
    record_unwritten_ = false;
  }
  // Made again at its instant, or at the resume of a suspend past it.
  if (expected_again_ && shift_ns == expected_again_->second && from.seconds >= expected_again_->first &&
      (at_an_instant || from.seconds > expected_again_->first))
    expected_again_.reset();
  last_step_.reset();
  if (!of_an_instant) return;
  last_step_ = std::pair{instant, shift_ns};
  const auto made = stepped_.find(instant);
  const bool excused = allowance_open() || clock_set_wrong();
  if (made != stepped_.end() && !made->second && !excused) {
    fail("a second step for the transition at " + text_of_second(instant) + " (local)");
  }
  stepped_[instant] = excused;
  if (excused) ahead_of_truth_ = std::max(ahead_of_truth_.value_or(instant), instant);
  // The record names the step the daemon says it made, which on a wrong
  // clock may not be the one of the judge's account.
  if (excused && said_instant) ahead_of_truth_ = std::max(*ahead_of_truth_, *said_instant);
}

void Life::clock_moving(const WallTime& from, const WallTime& to) {
  judge_until(utc_now());
  if (world_setting_) {
    // ... or one that the daemon reported off by a missed transition: its
    // record counts that transition as missed, which this setting may have
    // made up for.
    if (!process_ || missed_reported_ || clock_ahead() != offset_at(second_of(utc_now())) * second_ns) {
      if (!record_stale_) note("the record no longer tells what the clock holds");
      record_stale_ = true;
    }
    return;
  }
  check_step(from, to);
}

void Life::fire(const Event& event) {
  judge_until(utc_now());
  platform_->clear_records();
  switch (event.kind) {
    case Event::Kind::end: judge_until(ns_at(life_end_)); throw LifeOver{};
    case Event::Kind::start: start_process(); return;
    case Event::Kind::truth: {
      truth_scheduled_ = false;
      const std::int64_t now_second = second_of(utc_now());
      if (!process_ || transition_between(now_second - 2 * day, now_second + 2 * day)) {
        // The truth comes to a running daemon, which then plans from it,
        // away from the transitions (of a zone replaced since it was planned).
        schedule_truth();
        return;
      }
      reopen_kept_difference("the truth comes");
      world_setting_ = true;
      platform_->set_clock_by_other_hand(truth_now());
      world_setting_ = false;
      forget_excused_steps_ahead();
      platform_->set_rtc_from_clock();
      rtc_ahead_ns_ = clock_ahead();
      rtc_of_rule_before_ = false;
      error_ns_ = 0;
      crossed_shifts_ = 0;
      rtc_error_ns_ = 0;
      faults_since_truth_ = 0;
      expected_again_.reset();
      adopt_after_.reset();
      crossing_settles_.reset();
      if (ahead_of_truth_ && *ahead_of_truth_ <= truth_now().seconds) ahead_of_truth_.reset();
      if (allowance_) note("truth: the clock and the RTC set right; the allowance closes");
      allowance_.reset();
      return;
    }
    case Event::Kind::restore_record:
      platform_->fail_state_writes_with(0);
      record_failing_ = false;
      note("the record's file system writable again");
      return;
    case Event::Kind::restore_rtc:
      platform_->fail_rtc_writes_with(0);
      rtc_failing_ = false;
      note("the RTC writable again");
      return;
    case Event::Kind::restore_zone:
      platform_->replace_zone_file_now(
          *rule_.zone, std::vector<unsigned char>(zone_removed_bytes_.begin(), zone_removed_bytes_.end()));
      zone_missing_ = false;
      expected_exit_.reset();  // unless the daemon saw the removal first, it sees the same file
      note("the zone file put back");
      if (!process_) schedule(utc_now() + second_ns, Event::Kind::start);
      return;
    case Event::Kind::fault: fire_fault(event); return;
  }
}

void Life::fire_fault(const Event& event) {
  const Fault fault = event.fault;
  const bool running = process_ != nullptr;
  ++outcome_.faults[static_cast<std::size_t>(fault)];
  ++faults_since_truth_;
  reopen_kept_difference("a fault");
  last_change_ = second_of(utc_now());
  note(std::string("fault: ") + fault_name(fault) + (running ? "" : " (no daemon running)"));
  switch (fault) {
    case Fault::crash:
    case Fault::restart:
      if (!running) return;
      schedule(utc_now() + (fault == Fault::restart ? second_ns / 2 : random_.below_i64(60 * second_ns)),
               Event::Kind::start);
      losing_ = fault_name(fault);
      throw SimulatedCrash{};
    case Fault::crash_at_effect:
    case Fault::power_loss:
      if (!running) return;
      armed_ = fault_name(fault);
      if (fault == Fault::power_loss && random_.chance(0.5)) {
        platform_->crash_after_effect_made(static_cast<int>(event.value));
      } else {
        platform_->crash_after_effects(static_cast<int>(event.value));
      }
      return;
    case Fault::crash_at_call:
      if (!running) return;
      armed_ = fault_name(fault);
      platform_->crash_before_call(static_cast<int>(event.value));
      return;
    case Fault::reboot:
      reboot_after_ = 10 + static_cast<std::int64_t>(random_.below(600));
      if (!running) {
        reboot_machine(*reboot_after_);
        reboot_after_.reset();
        return;
      }
      losing_ = fault_name(fault);
      throw SimulatedCrash{};  // the process's code unwinds first
    case Fault::record_disk_full:
    case Fault::record_read_only:
      platform_->fail_state_writes_with(fault == Fault::record_disk_full ? ENOSPC : EROFS);
      record_failing_ = true;
      schedule(utc_now() + (hour + static_cast<std::int64_t>(random_.below(20 * day))) * second_ns,
               Event::Kind::restore_record);
      return;
    case Fault::rtc_write_fails:
      platform_->fail_rtc_writes_with(EIO);
      rtc_failing_ = true;
      schedule(utc_now() + (hour + static_cast<std::int64_t>(random_.below(20 * day))) * second_ns,
               Event::Kind::restore_rtc);
      return;
    case Fault::suspend: {
      const std::int64_t now = utc_now();
      judge_until(now);
      platform_->pass_time(event.value);
      outcome_.seconds_unseen += event.value / second_ns;
      cursor_ = std::max(cursor_, second_of(now + event.value) + 1);
      resumed_from_suspend_ = utc_now();
      note("resumed after " + std::to_string(event.value / second_ns) + " s asleep");
      return;
    }
    case Fault::clock_set_right: {
      // Set right from a wrong clock across a transition (into a repeated
      // hour the daemon has not stepped back from, say), it is as any
      // setting across one.
      const std::int64_t before = second_of(utc_now() + error_ns_);
      world_setting_ = true;
      platform_->set_clock_by_other_hand(truth_now());
      world_setting_ = false;
      forget_excused_steps_ahead();
      error_ns_ = 0;
      crossed_shifts_ += shifts_between(before, second_of(utc_now())) + repeated_hour_at(second_of(utc_now()));
      if (crossed_shifts_ != 0) settle_crossing_after();
      expected_again_.reset();
      return;
    }
    case Fault::clock_set_seconds:
    case Fault::clock_set_hours:
    case Fault::clock_set_months:
      set_clock_wrong_by(event.value);
      note("the clock set by " + std::to_string(static_cast<double>(event.value) / 1e9) + " s; it must read the time " +
           std::to_string(static_cast<double>(error_ns_) / 1e9) + " s from the true one" +
           (crossed_shifts_ != 0 ? ", or within " + std::to_string(crossed_shifts_) + " s of it" : ""));
      return;
    case Fault::zone_replaced: {
      if (zone_missing_) return;
      // Mostly a zone that serves; now and then one that cannot.
      auto other_file = zones_.files.begin();
      std::advance(other_file, static_cast<std::ptrdiff_t>(random_.below(zones_.files.size())));
      const std::string& other =
          random_.chance(0.85) ? zones_.serving[random_.below(zones_.serving.size())] : other_file->first;
      const std::vector<unsigned char>& bytes = zones_.files.at(other);
      const std::int64_t now_second = second_of(utc_now());
      const std::int64_t read_before = second_of(utc_now() + error_ns_);
      const std::int64_t before = offset_at(read_before);
      if (running && !unnoticed_zone_) unnoticed_zone_ = judge_;
      expected_again_.reset();
      if (running && watch_fails_) {
        note(
            "the zone's file replaced while the daemon cannot watch it: it serves the zone before until its next "
            "start");
        unfollowed_zone_ = true;
      }
      platform_->replace_zone_file_now(*rule_.zone, bytes);
      zone_judged_ = other;
      set_judge(JudgeClock::of_tz(":" + zones_.directory + "/" + other));
      note("the zone file now holds " + other);
      judge_rule_replaced(now_second, read_before, before, running && !watch_fails_);
      if (!running) schedule(utc_now() + second_ns, Event::Kind::start);
      return;
    }
    case Fault::zone_removed: {
      if (zone_missing_) return;
      const std::vector<unsigned char>& bytes = zones_.files.at(zone_judged_);
      zone_removed_bytes_.assign(bytes.begin(), bytes.end());
      platform_->replace_zone_file_now(*rule_.zone, {});
      zone_missing_ = true;
      if (running) expected_exit_ = 2;
      schedule(utc_now() + (minute + static_cast<std::int64_t>(random_.below(5 * day))) * second_ns,
               Event::Kind::restore_zone);
      return;
    }
    case Fault::second_daemon: {
      // Not while a crash or a failing clock call is planned for the
      // running one: the platform would count the second's calls as its.
      if (!running || zone_missing_ || armed_ || clock_failing_) return;
      auto second = std::make_unique<Process>();
      give_rule(second->parameter, rule_.text);
      platform_->fail_state_directory_with(EWOULDBLOCK);
      std::optional<int> status;
      try {
        const RuleAtEntry entry = read_rule_at_entry(second->parameter, *platform_, *platform_, platform_->clock());
        start_daemon(entry.read.schedule, *platform_);
      } catch (const ProgramEnd& end) {
        status = end.exit_status();
      }
      platform_->fail_state_directory_with(0);
      if (status != 13 && !(status && refused_for_no_transition_ahead(*status)))
        fail("the second daemon did not end with status 13");
      return;
    }
    case Fault::clock_call_fails: {
      if (!running) return;
      const int failure = event.value % 2 == 0 ? EIO : EINVAL;
      if (event.value == 0) platform_->fail_reads_with(failure);
      if (event.value == 1) platform_->fail_sets_with(failure);
      if (event.value >= 2) platform_->fail_delays_with(failure);  // a wait for the clock, or a delay
      clock_failing_ = true;
      return;
    }
    case Fault::record_torn: {
      const auto kept = platform_->state_files().find(step_record_file);
      if (kept == platform_->state_files().end()) return;
      std::string torn = kept->second;
      if (event.value == 0) torn.resize(torn.size() / 2);                        // cut short
      if (event.value == 1) torn.assign(torn.size(), '\0');                      // zeros where the blocks were lost
      if (event.value == 2) torn = "seasonal-clock-daemon step record 2\nmade";  // a line torn off
      platform_->put_state_file(step_record_file, torn);
      record_stale_ = true;
      return;
    }
    case Fault::rule_file_changed: {
      const std::optional<DrawnRule> other = draw_other_rule();
      if (!other) return;
      const std::int64_t now_second = second_of(utc_now());
      const std::int64_t read_before = second_of(utc_now() + error_ns_);
      const std::int64_t before = offset_at(read_before);
      if (running && !unnoticed_zone_) unnoticed_zone_ = judge_;
      expected_again_.reset();
      // The daemon reads the rule only at its start: until then it serves
      // the rule before.
      if (running) unfollowed_zone_ = true;
      rule_ = *other;
      platform_->set_environment("TZ", rule_.text);
      set_judge(rule_.judge);
      note("the rule file now holds TZ=" + rule_.text + " (" + rule_.form + ")");
      judge_rule_replaced(now_second, read_before, before, false);
      // The operator restarts the service, which then reads the file again.
      const std::int64_t restart_in = (1 + static_cast<std::int64_t>(machine_random_.below(hour))) * second_ns;
      if (running) {
        schedule(utc_now() + restart_in, Event::Kind::fault, Fault::restart);
      } else {
        schedule(utc_now() + second_ns, Event::Kind::start);
      }
      return;
    }
    case Fault::count: return;
  }
}

std::optional<DrawnRule> Life::draw_other_rule() {
  for (int tries = 0; tries < 20; ++tries) {
    DrawnRule other = rule_.native ? draw_native(machine_random_) : draw_posix(machine_random_, &machine_random_);
    // The C library's POSIX rules count from 1970: not in a life before it.
    if (!other.judge.tz().empty() && life_start_ < days_from_civil(1973, 1, 1) * day) continue;
    if (other.text != rule_.text && serves(other)) return other;
  }
  return std::nullopt;
}

void Life::judge_rule_replaced(std::int64_t now_second, std::int64_t read_before, std::int64_t before, bool followed) {
  // The record's last step may be of a rule followed before: once that
  // rule is back, a start takes its transitions since as missed, unless a
  // running daemon that follows the zone's file made the record the new
  // zone's (lose_process, should it not get to do so).
  if (!followed) record_stale_ = true;
  // The clock keeps the old rule's time, which no clock that keeps local
  // time can tell from the new rule's: it must read the new rule's time
  // moved by the difference of their offsets now, as if another hand had
  // set it so (crossing the new rule's transitions in between).
  // So does the RTC: what it holds (rtc_ahead_ns_) read as the new rule's
  // time, which may lie on another side of a transition than the clock.
  const std::int64_t rtc_error_before = rtc_error_ns_;
  rtc_error_ns_ = rtc_error_under_rule(rtc_error_ns_ + moved_by(read_before, before));
  // A reboot then takes the clock from a time of the rule before, which the
  // record, the new rule's from the clock's reading on, does not tell.
  if (rtc_error_ns_ != rtc_error_before || moved_by(read_before, before) != 0) rtc_of_rule_before_ = true;
  if (const std::int64_t moved = moved_by(read_before, before); moved != 0) {
    error_ns_ += moved;
    crossed_shifts_ += shifts_between(read_before, second_of(utc_now() + error_ns_));
    if (crossed_shifts_ != 0) settle_crossing_after();
    note("the new rule's offset differs by " + std::to_string(moved / second_ns) + " s now");
    // The record's last step may be of a rule followed before the one
    // in between: the next start may take that rule's transitions since
    // as missed, and catch them up.
    if (!followed) record_stale_ = true;
    schedule_truth();
  }
  // A step of the old rule not yet made, say.
  if (const std::int64_t off = deviation_at(utc_now()); off != 0 && !within_crossed_shifts(off))
    open_allowance(Allowance::zone_offset_differs, "the clock differs from the new rule's time");
  // Within a day of the new rule's transition a reading may fall in its
  // repeated hour, where no clock that keeps local time tells the sides.
  const std::int64_t read_second = second_of(utc_now() + error_ns_);
  if (transition_between(now_second - day, now_second + day) ||
      transition_between(read_second - day, read_second + day))
    open_allowance(Allowance::zone_near_transition, "the rule replaced within a day of a transition of the new one");
}

std::int64_t Life::rtc_error_under_rule(std::int64_t guess) const {
  const std::int64_t now = utc_now();
  std::int64_t error = guess;
  for (int tries = 0; tries < 3; ++tries) {
    const std::int64_t next = rtc_ahead_ns_ - offset_at(second_of(now + error)) * second_ns;
    if (next == error) return error;
    error = next;
  }
  return guess;
}

void Life::reboot_machine(std::int64_t down_seconds) {
  const std::int64_t now = utc_now();
  judge_until(now);
  if (process_) {
    process_.reset();
    down_since_ = down_since_.value_or(second_of(now));
  }
  platform_->end_process();
  // With no RTC the boot takes the time the machine saved as it went down.
  if (!has_rtc_) {
    platform_->set_rtc_from_clock();
    rtc_error_ns_ = error_ns_;
    rtc_ahead_ns_ = clock_ahead();
    rtc_of_rule_before_ = false;
  }
  error_ns_ = rtc_error_ns_;
  if (rtc_of_rule_before_) record_stale_ = true;
  ++boots_;
  platform_->reboot("simulated-boot-" + std::to_string(boots_), down_seconds);
  // The machine was off: the new boot's clock counts from its start.
  boot_utc_ = now + down_seconds * second_ns;
  cursor_ = std::max(cursor_, second_of(boot_utc_) + 1);
  outcome_.seconds_unseen += down_seconds;
  rtc_due_.reset();
  armed_.reset();
  note("rebooted after " + std::to_string(down_seconds) + " s off");
  schedule(utc_now() + (1 + static_cast<std::int64_t>(random_.below(20))) * second_ns, Event::Kind::start);
}

void Life::lose_process(const char* how) {
  ++faults_since_truth_;  // a crash armed long before comes now
  reopen_kept_difference("the process lost");
  if (clock_failing_) clear_clock_failures();
  expected_again_.reset();
  process_.reset();
  // A zone's file replaced that the daemon did not get to follow: its
  // record may still be of the zone before.
  if (unnoticed_zone_) record_stale_ = true;
  unnoticed_zone_.reset();
  platform_->end_process();
  expected_exit_.reset();
  rtc_due_.reset();  // the RTC write of a step cut short is the next start's to settle
  if (!down_since_) down_since_ = second_of(utc_now());
  note(std::string("process lost: ") + how);
}

// A zone with no transition ahead (none at all, or none left) cannot serve:
// ahead of the true time, or of the clock's reading when that is ahead.
bool Life::refused_for_no_transition_ahead(int status) const {
  const std::int64_t now_second = second_of(utc_now());
  // The reading as UTC: by the offset now, or by another hand's settings
  // (the clock may hold another offset than the true one).
  const std::int64_t read_second =
      std::max(platform_->clock().seconds - offset_at(now_second), second_of(utc_now() + error_ns_));
  const bool nothing_ahead = !transition_between(std::max(now_second, read_second) + 1, life_end_ + year_seconds) ||
                             // or none whose instant the reading has not passed, on a clock off by a shift
                             std::none_of(transitions_.begin(), transitions_.end(), [&](const TrueTransition& t) {
                               return t.utc + t.offset_before > platform_->clock().seconds;
                             });
  // A running daemon that has not seen the file replaced yet still serves
  // the zone before, which may be the one with nothing ahead.
  const bool unseen_nothing_ahead =
      unnoticed_zone_ &&
      unnoticed_zone_->transitions(std::max(now_second, read_second) + 1, life_end_ + year_seconds).empty();
  return (nothing_ahead || unseen_nothing_ahead) && (status == 2 || status == 12);
}

void Life::exited(const ProgramEnd& end) {
  note(std::string("daemon ended with status ") + std::to_string(end.exit_status()) + ": " + end.message());
  const std::optional<int> expected = expected_exit_;
  expected_exit_.reset();
  const bool cannot_serve = refused_for_no_transition_ahead(end.exit_status());
  if (clock_failing_ && end.exit_status() == 11) {
    // A clock that failed once: the service manager starts the daemon again.
    clear_clock_failures();
    lose_process("ended");
    schedule(utc_now() + (1 + static_cast<std::int64_t>(setup_random_.below(10))) * second_ns, Event::Kind::start);
    return;
  }
  if (!cannot_serve && (!expected || *expected != end.exit_status())) {
    fail("the daemon ended with status " + std::to_string(end.exit_status()) + " (" + end.message() + "), expected " +
         (expected ? std::to_string(*expected) : std::string("none")));
  }
  lose_process("ended");
  if (refused_as_utc_clock_ && end.exit_status() == 2) {
    // As its message asks, the operator says the clock keeps local time.
    refused_as_utc_clock_ = false;
    platform_->set_environment("SCD_CLOCK_KEEPS_LOCAL_TIME", "1");
    note("SCD_CLOCK_KEEPS_LOCAL_TIME=1 set, the daemon started again");
    schedule(utc_now() + minute * second_ns, Event::Kind::start);
  }
}

std::string Life::draw_local_time() {
  LocalTimeFile local;
  std::string words;
  if (machine_extra(0.6)) {
    local.present = true;
    auto zone = zones_.files.begin();
    std::advance(zone, static_cast<std::ptrdiff_t>(machine_random_.below(zones_.files.size())));
    const double form = machine_random_.unit();
    if (form < 0.75) {
      // A link into the zoneinfo directory, or a copy of a zone's file.
      if (form < 0.4) local.zone_name = zone->first;
      local.file.bytes = zone->second;
      words = form < 0.4 ? ", /etc/localtime a link to " + zone->first : ", /etc/localtime a copy of " + zone->first;
    } else {
      local.zone_name = "Test/Gone";
      local.file.failure = "its link leads to no file";
      local.file.system_errno = ENOENT;
      words = ", /etc/localtime a link to no file";
    }
    platform_->put_local_time_file(local);
  }
  // Every test zone has an offset or daylight time: a present file says the
  // clock may keep UTC, and without SCD_CLOCK_KEEPS_LOCAL_TIME=1 the daemon
  // refuses it (status 2). A life without /etc/localtime starts without it.
  if (!machine_extra(local.present ? 0.2 : 0.5)) {
    platform_->set_environment("SCD_CLOCK_KEEPS_LOCAL_TIME", "1");
    return words;
  }
  refused_as_utc_clock_ = local.present;
  return words + ", SCD_CLOCK_KEEPS_LOCAL_TIME unset";
}

void Life::give_rule(ParameterText& parameter, const std::string& text) const {
  const char* words[] = {text.c_str()};
  join_arguments(parameter, rule_from_tz_ ? 0 : 1, words, 0);
}

void Life::start_process() {
  if (process_) return;
  unfollowed_zone_ = false;
  ++outcome_.starts;
  process_ = std::make_unique<Process>();
  give_rule(process_->parameter, rule_.text);
  const bool had_record = platform_->state_files().count(step_record_file) != 0;
  reported_ = false;
  if (zone_missing_ || refused_as_utc_clock_) expected_exit_ = 2;
  note("daemon started");
  if (trace_ && had_record) note("the step record: " + platform_->state_files().at(step_record_file));
  // A record made stale misleads the start (a transition taken as missed, or
  // as still ahead in a repeated hour): reported or not, until the next truth.
  if (record_stale_ || record_unwritten_) {
    open_allowance(
        Allowance::record_stale,
        "the step record (or its absence) no longer tells what the clock holds (another hand set the clock while "
        "it was off or no daemon ran, or the record was not written)");
  }
  // A step made on a wrong clock, then the clock set back across it, which
  // the daemon that saw it no longer takes as barring its transition: a
  // start that reads the clock within one shift before the step's instant
  // cannot tell it from its own repeated hour, and bars it.
  if (ahead_of_truth_ && platform_->clock().seconds < *ahead_of_truth_ &&
      platform_->clock().seconds >= *ahead_of_truth_ - largest_shift_) {
    open_allowance(Allowance::record_ahead,
                   "the record, of a step made on a wrong clock, lies within a shift ahead of the clock at a start");
  }
  // A crash inside the start: before one of its first calls, or at one of
  // its lasting effects (a step under way settled, a catch-up, a record
  // set aside).
  if (!armed_ && extra(0.15)) {
    if (extra(0.5)) {
      armed_ = fault_name(Fault::crash_at_call);
      ++outcome_.faults[static_cast<std::size_t>(Fault::crash_at_call)];
      platform_->crash_before_call(static_cast<int>(setup_random_.below(30)));
    } else {
      armed_ = fault_name(Fault::crash_at_effect);
      ++outcome_.faults[static_cast<std::size_t>(Fault::crash_at_effect)];
      platform_->crash_after_effects(static_cast<int>(setup_random_.below(3)));
    }
    ++faults_since_truth_;
    reopen_kept_difference("a crash armed in the start");
    note(std::string("a crash armed in the start: ") + *armed_);
  }
  const RuleAtEntry entry = read_rule_at_entry(process_->parameter, *platform_, *platform_, platform_->clock());
  process_->rule.emplace(entry.text, entry.read);
  process_->rule->follow(*platform_);
  process_->memory = start_daemon(process_->rule->schedule(), *platform_, {}, &process_->start_reading.emplace());
  if (expected_exit_)
    fail("the daemon started, though it should have ended with status " + std::to_string(*expected_exit_));
  // After a start the clock is right, or the daemon said why not (or had
  // no record to tell a missed transition by).
  last_change_ = second_of(utc_now());
  const std::int64_t off = deviation_at(utc_now());
  if (off != 0 && !within_crossed_shifts(off) && !allowance_ && !reported_) {
    if (!had_record) {
      open_allowance(Allowance::passed_without_record, "a transition passed without its step, and no record tells it");
    } else {
      fail("the clock is off by " + std::to_string(static_cast<double>(off) / 1e9) +
           " s after the start, and the daemon did not say why");
    }
  }
  // A start with no record whose clock reads a repeated hour cannot tell its
  // sides: it takes the reading for the one before the step back, and makes
  // that step when the clock reads its instant, though the true time may
  // be past it.
  if (!had_record && repeated_hour_at(second_of(utc_now() + error_ns_)) != 0)
    open_allowance(Allowance::passed_without_record, "a start with no record in a repeated hour");
  down_since_.reset();
}

LifeOutcome Life::run() {
  // The life: 1 to 60 years from a moment between 1990 and 2100.
  const double years = 1 + random_.unit() * 59;
  outcome_.years = years;
  const std::int64_t start_year =
      1990 + static_cast<std::int64_t>(random_.below(static_cast<std::uint64_t>(110 - years)));
  const std::int64_t into_year = random_.below_i64(year_seconds);
  const auto place_life = [&](std::int64_t year) {
    life_start_ = days_from_civil(year, 1, 1) * day + into_year;
    life_end_ = life_start_ + static_cast<std::int64_t>(years * static_cast<double>(year_seconds));
  };
  place_life(start_year);
  cursor_ = life_start_;
  // A rule the daemon refuses at start is drawn again: this is a life, not
  // a test of the refusals.
  rule_from_tz_ = extra(0.3);
  has_rtc_ = !extra(0.1);
  const bool one_call_step = !extra(0.2);
  for (int tries = 0; tries < 100 && !serves(rule_); ++tries) {
    // A native rule the judge's own calendar can serve must be served.
    if (!classic_ && rule_.native && native_rule_serves(*rule_.native)) {
      outcome_.wrong = true;
      outcome_.rule = rule_.text + " (" + rule_.form + ")";
      outcome_.wrong_checkpoint = "the daemon refused a rule the judge's calendar can serve: " + rule_.text;
      return outcome_;
    }
    rule_ = draw_rule();
  }
  // A fifth of the lives anywhere up to 2500 (up to 2200 as drawn before
  // the machine's files), from 1900 for a rule the judge walks itself,
  // from 1972 for one the C library works out (its POSIX rules count from
  // 1970, its zone files from their first change), so that neither the
  // year before the life nor a clock set back months reaches before 1971.
  if (extra(0.2)) {
    const std::int64_t first = rule_.judge.tz().empty() ? 1900 : 1972;
    const std::int64_t last = machine_files_ ? 2500 : 2200;
    place_life(first + static_cast<std::int64_t>(setup_random_.below(
                           static_cast<std::uint64_t>(last - first - 2 - static_cast<int>(years)))));
  }
  judge_ = rule_.judge;
  outcome_.catch_up = random_.chance(0.5);
  outcome_.rule = rule_.text + " (" + rule_.form + ")";
  if (rule_.zone) zone_judged_ = *rule_.zone;
  set_judge(judge_);
  // The life starts away from a transition: a first start without a record
  // in a repeated hour cannot tell its sides.
  while (transition_between(life_start_ - day, life_start_ + day)) life_start_ += day;
  cursor_ = life_start_;

  judge_epoch = life_start_;
  const std::int64_t start_ns = ns_at(life_start_) + random_.below_i64(second_ns);
  boot_utc_ = start_ns;
  platform_.emplace(wall_of(start_ns + offset_at(life_start_) * second_ns));
  rtc_ahead_ns_ = clock_ahead();
  platform_->set_environment("STATE_DIRECTORY", "/var/lib/seasonal-clock-daemon");
  const std::string local_time = draw_local_time();
  // The rule in TZ from the rule file the service manager reads at each start.
  rule_file_ = rule_from_tz_ && !rule_.zone && machine_extra(0.5);
  if (rule_file_) platform_->set_environment("SCD_RULE_FILE", "/etc/default/seasonal-clock-daemon");
  if (outcome_.catch_up) platform_->set_environment("SCD_CATCH_UP", "1");
  if (rule_from_tz_) platform_->set_environment("TZ", rule_.text);
  if (has_rtc_) platform_->attach_rtc();
  // An RTC the daemon may not open (its permission taken away): as none
  // for the daemon, while the machine keeps its time across boots.
  if (has_rtc_ && extra(0.05)) {
    platform_->fail_rtc_open_with(EACCES);
    has_rtc_ = false;
  }
  // A zone's file the daemon cannot watch (no inotify watches left).
  watch_fails_ = rule_.zone && extra(0.1);
  if (watch_fails_) platform_->fail_zone_watches_with(ENOSPC);
  // A boot's id the daemon cannot read: it cannot tell boots apart.
  const bool boot_id_unreadable = extra(0.05);
  if (boot_id_unreadable) platform_->fail_boot_id_with(EACCES);
  // A kernel without the one-call step (EOPNOTSUPP): the daemon reads and sets.
  if (!one_call_step) platform_->fail_steps_with(EOPNOTSUPP);
  for (const auto& [name, bytes] : zones_.files) platform_->put_zone_file(name, bytes);
  platform_->drive_with(this);
  note("life of " + std::to_string(years) + " years, rule " + outcome_.rule +
       (outcome_.catch_up ? ", SCD_CATCH_UP=1" : "") + (rule_from_tz_ ? ", the rule in TZ" : "") +
       (has_rtc_ ? "" : ", no RTC") + (one_call_step ? "" : ", no one-call step") +
       (watch_fails_ ? ", the zone not watched" : "") + (boot_id_unreadable ? ", no boot id" : "") + local_time +
       (rule_file_ ? ", TZ from the rule file" : ""));

  draw_faults();
  schedule(ns_at(life_end_), Event::Kind::end);
  schedule(start_ns, Event::Kind::start);
  try {
    for (;;) {
      try {
        if (process_) {
          if (const std::optional<WallTime> reading = std::exchange(process_->start_reading, std::nullopt)) {
            run_followed_pass(*process_->rule, *platform_, process_->memory, &*reading);
          }
          for (;;) run_followed_pass(*process_->rule, *platform_, process_->memory);
        }
        // No daemon: the machine's time passes to the next event.
        const Event event = events_.top();
        events_.pop();
        platform_->pass_time(event.utc - utc_now());
        fire(event);
      } catch (const SimulatedCrash&) {
        const std::string how = losing_ != nullptr ? losing_ : armed_ ? *armed_ : "crash";
        const bool power = losing_ == nullptr && armed_ && *armed_ == fault_name(Fault::power_loss);
        losing_ = nullptr;
        lose_process(how.c_str());
        armed_.reset();
        if (reboot_after_) {
          reboot_machine(*reboot_after_);
          reboot_after_.reset();
        } else if (power) {
          reboot_machine(1 + static_cast<std::int64_t>(random_.below(300)));
        } else if (how == fault_name(Fault::crash_at_effect) || how == fault_name(Fault::crash_at_call)) {
          schedule(utc_now() + random_.below_i64(30 * second_ns), Event::Kind::start);
        }
      } catch (const ProgramEnd& end) {
        exited(end);
      }
    }
  } catch (const LifeOver&) {
  }
  platform_->drive_with(nullptr);
  outcome_.events.assign(events_seen_.begin(), events_seen_.end());
  return outcome_;
}
}  // namespace

const char* fault_name(Fault fault) {
  switch (fault) {
    case Fault::crash: return "crash";
    case Fault::crash_at_effect: return "crash at an effect";
    case Fault::restart: return "restart";
    case Fault::reboot: return "reboot";
    case Fault::power_loss: return "power loss";
    case Fault::record_disk_full: return "record disk full";
    case Fault::record_read_only: return "record read-only";
    case Fault::rtc_write_fails: return "RTC write fails";
    case Fault::suspend: return "suspend";
    case Fault::clock_set_right: return "clock set right";
    case Fault::clock_set_seconds: return "clock set wrong by seconds";
    case Fault::clock_set_hours: return "clock set wrong by hours";
    case Fault::clock_set_months: return "clock set wrong by months";
    case Fault::zone_replaced: return "zone replaced";
    case Fault::zone_removed: return "zone removed";
    case Fault::second_daemon: return "second daemon";
    case Fault::crash_at_call: return "crash at a call";
    case Fault::clock_call_fails: return "clock call fails";
    case Fault::record_torn: return "record torn";
    case Fault::rule_file_changed: return "rule file changed";
    case Fault::count: break;
  }
  return "?";
}

const char* allowance_name(Allowance allowance) {
  switch (allowance) {
    case Allowance::clock_set_wrong: return "clock set wrong";
    case Allowance::reported_missed: return "reported missed";
    case Allowance::reported_cut_short: return "reported cut short";
    case Allowance::reported_not_made: return "reported not made";
    case Allowance::reported_unwritten: return "reported record unwritten";
    case Allowance::reported_rtc: return "reported RTC not written";
    case Allowance::reported_set_aside: return "reported record set aside";
    case Allowance::reported_other_rule: return "reported record of another rule";
    case Allowance::no_daemon: return "no daemon running";
    case Allowance::zone_offset_differs: return "zone offset differs";
    case Allowance::zone_near_transition: return "zone replaced near a transition";
    case Allowance::record_stale: return "record stale";
    case Allowance::record_ahead: return "record ahead of the clock at a start";
    case Allowance::passed_without_record: return "passed without a record";
    case Allowance::zone_unfollowed: return "zone or rule file not followed";
    case Allowance::count: break;
  }
  return "?";
}

LifeOutcome simulate_life(std::uint64_t seed, const SimulatedZones& zones, const LifeOptions& options) {
  Life life(seed, zones, options);
  return life.run();
}

}  // namespace scd::simulate
