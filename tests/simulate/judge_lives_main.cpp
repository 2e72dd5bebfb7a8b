// scd-judge-lives: the host's side of the real-kernel lives
// (tests/vm/run-vm-lives.sh, docs/simulation.md).
//
//   scd-judge-lives --seed S --lives N [--transitions K] [--every-kind] [--only-life L] --plan
//       prints the plan of the lives drawn from S, for the machine's driver
//       (--every-kind: each kind of fault in turn first, then drawn;
//       --only-life L: of the lives drawn, only the L-th, to live one again)
//   scd-judge-lives --seed S --lives N [--transitions K] [--every-kind] [--only-life L] --judge CONSOLE [--host-times
//   FILE]
//       draws the same plan again, judges the machine's account of it in
//       the console log CONSOLE (with the host's clock at the lines of each
//       reboot in FILE), and prints the verdicts
//
// Exit status 0 when every planned life was lived and no checkpoint was
// wrong, 1 otherwise, 2 for bad arguments.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "judge_vm_life.hpp"
#include "simulated_zones.hpp"
#include "vm_life_plan.hpp"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: scd-judge-lives --seed S --lives N [--transitions K] [--every-kind] --plan | --judge CONSOLE "
               "[--host-times FILE]\n");
  return 2;
}

void print_verdicts(const scd::simulate::VmPlan& plan, const scd::simulate::VmVerdicts& verdicts) {
  using namespace scd::simulate;
  std::uint64_t allowed = 0;
  for (const std::uint64_t count : verdicts.allowed) allowed += count;
  std::printf("SCD-LIVES seed=%" PRIu64 " lives=%d lived=%d checkpoints=%" PRIu64 " right=%" PRIu64 " allowed=%" PRIu64
              " wrong=%" PRIu64 " unreached=%" PRIu64 "\n",
              plan.seed, verdicts.lives_planned, verdicts.lives_lived, verdicts.right + allowed + verdicts.wrong,
              verdicts.right, allowed, verdicts.wrong, verdicts.unreached);
  for (const PlannedLife& life : plan.lives)
    std::printf("  life %d: %s %s%s\n", life.number, life.rule.form.c_str(), life.rule.text.c_str(),
                life.catch_up ? " (catch-up)" : "");
  for (std::size_t kind = 1; kind < vm_fault_kinds; ++kind)
    std::printf("  fault %-48s %" PRIu64 "\n", vm_fault_name(static_cast<VmFault>(kind)), verdicts.faults[kind]);
  for (std::size_t kind = 0; kind < vm_allowance_kinds; ++kind)
    std::printf("  within an allowance: %-40s %" PRIu64 "\n", vm_allowance_name(static_cast<VmAllowance>(kind)),
                verdicts.allowed[kind]);
  for (const std::string& what : verdicts.wrongs) std::printf("WRONG %s\n", what.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  int lives = 1;
  int transitions = 3;
  bool every_kind = false;
  int only_life = 0;
  bool plan_only = false;
  const char* console = nullptr;
  const char* host_times = "/dev/null";
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    if (option == "--seed" && has_value) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (option == "--lives" && has_value) {
      lives = std::atoi(argv[++i]);
    } else if (option == "--transitions" && has_value) {
      transitions = std::atoi(argv[++i]);
    } else if (option == "--only-life" && has_value) {
      only_life = std::atoi(argv[++i]);
    } else if (option == "--every-kind") {
      every_kind = true;
    } else if (option == "--plan") {
      plan_only = true;
    } else if (option == "--judge" && has_value) {
      console = argv[++i];
    } else if (option == "--host-times" && has_value) {
      host_times = argv[++i];
    } else {
      return usage();
    }
  }
  if (lives < 1 || transitions < 1 || plan_only == (console != nullptr)) return usage();
  const scd::simulate::SimulatedZones zones = scd::simulate::read_simulated_zones(SCD_SIMULATE_ZONEINFO);
  if (zones.serving.empty()) {
    std::fprintf(stderr, "scd-judge-lives: no test zones under %s\n", SCD_SIMULATE_ZONEINFO);
    return 1;
  }
  scd::simulate::VmPlan plan = scd::simulate::draw_vm_plan(seed, lives, transitions, every_kind, zones);
  if (only_life != 0) {
    std::erase_if(plan.lives, [only_life](const scd::simulate::PlannedLife& life) { return life.number != only_life; });
    if (plan.lives.empty()) return usage();
  }
  if (plan_only) {
    std::fputs(scd::simulate::plan_text(plan).c_str(), stdout);
    return 0;
  }
  std::ifstream in(console);
  if (!in) {
    std::fprintf(stderr, "scd-judge-lives: cannot read %s\n", console);
    return 1;
  }
  std::ifstream times(host_times);
  if (!times) {
    std::fprintf(stderr, "scd-judge-lives: cannot read %s\n", host_times);
    return 1;
  }
  const scd::simulate::VmVerdicts verdicts = scd::simulate::judge_vm_lives(plan, in, times);
  print_verdicts(plan, verdicts);
  return verdicts.wrong == 0 && verdicts.lives_lived == verdicts.lives_planned ? 0 : 1;
}
