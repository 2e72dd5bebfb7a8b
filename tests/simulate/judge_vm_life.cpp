#include "judge_vm_life.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

namespace scd::simulate {

namespace {
constexpr std::int64_t second_ns = 1'000'000'000;
constexpr std::int64_t day = 86'400;
// A kill this soon after an instant may come before the daemon's step.
constexpr std::int64_t crash_window_ns = 1'500'000'000;
// After a reboot the clock is the RTC's whole second, set at the boot
// (up to a second behind), and true time the host's clock between two
// console lines.
constexpr std::int64_t rtc_tolerance_ns = 1'500'000'000;

std::int64_t second_of(std::int64_t ns) { return ns / second_ns - (ns % second_ns < 0 ? 1 : 0); }

// One line of the machine's account.
struct Account {
  std::string command;
  std::int64_t real = 0;
  std::int64_t mono = 0;
  std::string status;
  bool late = false;  // a checkpoint the machine reached after its deadline: not taken
  // A reboot: the monotonic clock at the first line of the boot after it,
  // and the host's clock as each line came.
  std::optional<std::int64_t> resumed_mono;
  std::optional<std::int64_t> host_ns;
  std::optional<std::int64_t> resumed_host_ns;
};

// "SCD-LIFE LIFE INDEX COMMAND... real=NS mono=NS [status=S] [late]"
bool parse_account(const std::string& line, const char* tag, int& life, std::size_t& index, Account& account) {
  std::istringstream words(line);
  std::string first;
  if (!(words >> first >> life >> index) || first != tag) return false;
  std::string word;
  bool have_real = false;
  bool have_mono = false;
  while (words >> word) {
    if (word.rfind("real=", 0) == 0) {
      account.real = std::stoll(word.substr(5));
      have_real = true;
    } else if (word.rfind("mono=", 0) == 0) {
      account.mono = std::stoll(word.substr(5));
      have_mono = true;
    } else if (word.rfind("status=", 0) == 0) {
      account.status = word.substr(7);
    } else if (word == "late") {
      account.late = true;
    } else if (!have_real) {
      account.command += (account.command.empty() ? "" : " ") + word;
    }
  }
  return have_real && have_mono;
}

class LifeJudgement {
 public:
  LifeJudgement(const PlannedLife& life, VmVerdicts& verdicts)
      : life_(life), verdicts_(verdicts), judge_(life.rule.judge) {}

  void step(const PlanStep& planned, const Account& account) {
    const std::string kind = planned.command.substr(0, planned.command.find(' '));
    if (kind == "truth") {
      truth_utc_ns_ = planned.utc * second_ns + (account.real - (account.real / second_ns) * second_ns);
      truth_mono_ = account.mono;
      passed_ns_ = *truth_utc_ns_;
      allowed_.clear();
      return;
    }
    if (kind == "rtc_off" || kind == "rtc_on") rtc_closed_ = kind == "rtc_off";
    if (!truth_utc_ns_) return;
    const std::int64_t now = *truth_utc_ns_ + (account.mono - truth_mono_);
    pass_transitions(now);
    starting_ = kind == "start";
    if (kind == "start") {
      running_ = account.status == "asleep";
      daemon_has_rtc_ = !rtc_closed_;
      if (!running_) wrong(now, "the daemon did not start and fall asleep: " + account.status);
    } else if (kind == "reboot") {
      // True time across it: the host's between the reboot's line and the
      // next boot's first.
      running_ = false;
      trusted_record_ = false;  // the state directory lived in the machine's memory
      truth_utc_ns_ = now + (*account.resumed_host_ns - *account.host_ns);
      truth_mono_ = *account.resumed_mono;
      pass_transitions(*truth_utc_ns_);
      allowed_.push_back({VmAllowance::rtc_second, 0, rtc_tolerance_ns});
    } else if (kind == "kill9" || kind == "term") {
      if (running_ && kind == "kill9" && last_stepped_ && now - last_stepped_->first <= crash_window_ns &&
          !life_.catch_up)
        allowed_.push_back({VmAllowance::crashed_at_step, -last_stepped_->second, vm_tolerance_ns});
      running_ = false;
    } else if (kind == "second") {
      if (account.status == "running") wrong(now, "a second daemon kept running beside the first");
    } else if (kind == "zone") {
      judge_ = JudgeClock::of_tz(":" + std::string(SCD_SIMULATE_ZONEINFO) + "/" + planned.zone);
    } else if (kind == "full" || kind == "ro") {
      unwritable_ = true;
    } else if (kind == "free" || kind == "rw") {
      unwritable_ = false;
    } else if (kind == "hand") {
      const std::int64_t by = deviation_at(account.real, now);
      const std::int64_t shift = shift_near(now);
      for (const std::int64_t allowed : {by, by - shift, by + shift})
        allowed_.push_back({VmAllowance::clock_set_wrong, allowed, vm_tolerance_ns});
    } else if (kind == "check" || kind == "check_by") {
      if (account.late) {
        ++verdicts_.unreached;
      } else {
        checkpoint(account.real, now);
      }
    }
  }

 private:
  std::int64_t deviation_at(std::int64_t reading, std::int64_t utc_ns) const {
    return deviation_from_truth(reading, utc_ns, judge_.offset_at(second_of(utc_ns)));
  }

  // The largest shift of the transitions within a day of a UTC nanosecond.
  std::int64_t shift_near(std::int64_t utc_ns) const {
    std::int64_t shift = 0;
    for (const TrueTransition& t : judge_.transitions(second_of(utc_ns) - day, second_of(utc_ns) + day))
      shift = std::max(shift, std::abs(t.offset_after - t.offset_before) * second_ns);
    return shift;
  }

  // The transitions up to a UTC nanosecond: one no daemon saw is missed
  // (put right at the next start when catch-up is asked for).
  void pass_transitions(std::int64_t until_ns) {
    for (const TrueTransition& t : judge_.transitions(second_of(passed_ns_), second_of(until_ns) + 1)) {
      const std::int64_t at = t.utc * second_ns;
      if (at <= passed_ns_ || at > until_ns) continue;
      const std::int64_t shift = (t.offset_after - t.offset_before) * second_ns;
      if (!running_ && !life_.catch_up) allowed_.push_back({VmAllowance::no_daemon, -shift, vm_tolerance_ns});
      if (!running_ && life_.catch_up && !trusted_record_)
        allowed_.push_back({VmAllowance::no_record, -shift, vm_tolerance_ns});
      // The daemon's first reading of the clock, some time into its start,
      // may come after the instant: a transition it takes as passed.
      if (running_ && starting_ && !life_.catch_up)
        allowed_.push_back({VmAllowance::started_across, -shift, vm_tolerance_ns});
      if (running_) last_stepped_ = std::pair{at, shift};
      // A step whose RTC write fails leaves its record under way, which a
      // start a day later sets aside; one with the RTC makes it trusted.
      if (running_) trusted_record_ = daemon_has_rtc_;
      if (running_ && unwritable_ && life_.catch_up)
        allowed_.push_back({VmAllowance::record_unwritten, shift, vm_tolerance_ns});
    }
    passed_ns_ = std::max(passed_ns_, until_ns);
  }

  void checkpoint(std::int64_t reading, std::int64_t utc_ns) {
    const std::int64_t off = deviation_at(reading, utc_ns);
    if (std::abs(off) <= vm_tolerance_ns) {
      ++verdicts_.right;
      return;
    }
    for (const Allowed& allowed : allowed_) {
      if (std::abs(off - allowed.difference) <= allowed.within) {
        ++verdicts_.allowed[static_cast<std::size_t>(allowed.kind)];
        return;
      }
    }
    char what[200];
    std::snprintf(what, sizeof what, "the clock is off by %.3f s at a checkpoint (it reads %.3f, must read %.3f)",
                  static_cast<double>(off) / 1e9, static_cast<double>(reading) / 1e9,
                  static_cast<double>(reading - off) / 1e9);
    wrong(utc_ns, what);
  }

  void wrong(std::int64_t utc_ns, const std::string& what) {
    ++verdicts_.wrong;
    verdicts_.wrongs.push_back("life " + std::to_string(life_.number) + " (" + life_.rule.form + " " + life_.rule.text +
                               (life_.catch_up ? ", catch-up" : "") + ") at UTC " +
                               std::to_string(static_cast<double>(utc_ns) / 1e9) + ": " + what);
  }

  const PlannedLife& life_;
  VmVerdicts& verdicts_;
  JudgeClock judge_;
  std::optional<std::int64_t> truth_utc_ns_;
  std::int64_t truth_mono_ = 0;
  std::int64_t passed_ns_ = 0;  // the transitions up to here are passed
  bool running_ = false;
  bool unwritable_ = false;
  bool starting_ = false;        // a start was the last step: the daemon may not have read the clock yet
  bool rtc_closed_ = false;      // the RTC's device closed to the daemon's group
  bool daemon_has_rtc_ = true;   // the running daemon opened it at its start
  bool trusted_record_ = false;  // the state directory holds a record of a step made, to catch up from
  std::optional<std::pair<std::int64_t, std::int64_t>> last_stepped_;  // an instant passed with a daemon, its shift
  struct Allowed {
    VmAllowance kind;
    std::int64_t difference;
    std::int64_t within;
  };
  std::vector<Allowed> allowed_;  // since the last truth
};
}  // namespace

const char* vm_allowance_name(VmAllowance allowance) {
  switch (allowance) {
    case VmAllowance::clock_set_wrong: return "the clock set wrong by another hand";
    case VmAllowance::no_daemon: return "no daemon at an instant";
    case VmAllowance::crashed_at_step: return "killed at an instant";
    case VmAllowance::record_unwritten: return "the record unwritable, caught up again";
    case VmAllowance::rtc_second: return "the RTC's second after a reboot";
    case VmAllowance::no_record: return "no record to catch up from";
    case VmAllowance::started_across: return "an instant within a start";
    case VmAllowance::count: break;
  }
  return "?";
}

VmVerdicts judge_vm_lives(const VmPlan& plan, std::istream& console, std::istream& host_times) {
  std::map<std::pair<int, std::size_t>, Account> accounts;
  std::map<int, bool> ended;
  std::string line;
  while (std::getline(console, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tag = line.find("SCD-LIFE");
    if (tag == std::string::npos) continue;
    line = line.substr(tag);
    int life = 0;
    if (std::sscanf(line.c_str(), "SCD-LIFE-END %d", &life) == 1) {
      ended[life] = true;
      continue;
    }
    std::size_t index = 0;
    Account account;
    if (parse_account(line, "SCD-LIFE", life, index, account)) accounts[{life, index}] = account;
    if (parse_account(line, "SCD-LIFE-RESUMED", life, index, account))
      accounts[{life, index}].resumed_mono = account.mono;
  }
  while (std::getline(host_times, line)) {
    std::istringstream words(line);
    std::int64_t host = 0;
    std::string tag;
    int life = 0;
    std::size_t index = 0;
    if (!(words >> host >> tag >> life >> index)) continue;
    const auto found = accounts.find({life, index});
    if (found == accounts.end()) continue;
    (tag == "SCD-LIFE-RESUMED" ? found->second.resumed_host_ns : found->second.host_ns) = host;
  }
  VmVerdicts verdicts;
  for (const PlannedLife& life : plan.lives) {
    ++verdicts.lives_planned;
    for (std::size_t kind = 0; kind < vm_fault_kinds; ++kind) verdicts.faults[kind] += life.faults[kind];
    LifeJudgement judgement(life, verdicts);
    bool whole = ended[life.number];
    for (std::size_t index = 0; index < life.steps.size() && whole; ++index) {
      // The machine tells no account of its waits.
      if (life.steps[index].command.rfind("wait ", 0) == 0 || life.steps[index].command.rfind("after ", 0) == 0)
        continue;
      const auto found = accounts.find({life.number, index});
      const bool reboot = life.steps[index].command.rfind("reboot ", 0) == 0;
      if (found == accounts.end() ||
          (reboot && (!found->second.resumed_mono || !found->second.host_ns || !found->second.resumed_host_ns))) {
        whole = false;
        break;
      }
      judgement.step(life.steps[index], found->second);
    }
    if (whole) {
      ++verdicts.lives_lived;
    } else {
      ++verdicts.wrong;
      verdicts.wrongs.push_back("life " + std::to_string(life.number) + ": its account is not whole");
    }
  }
  return verdicts;
}

}  // namespace scd::simulate
