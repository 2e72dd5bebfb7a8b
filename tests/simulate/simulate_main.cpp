// seasonal-clock-simulate: whole lives of machines, each drawn from a seed
// and lived by the daemon's own code on the simulated clock, with faults,
// judged at every checkpoint by an independent clock (docs/simulation.md).
//
//   seasonal-clock-simulate --years 20000 [--first-seed S] [--fresh]
//   seasonal-clock-simulate --seed S      one life again, every event printed
//   seasonal-clock-simulate --seed S --seed T ...   those lives again, quietly
//   --classic   the lives as drawn before the start's crashes, the platform's
//               failures and the varied set-ups (a seed found then)
//   --before-machine-files   the lives as drawn before /etc/localtime and the
//               rule file (a seed found then)
//
// Exit status 0 when every checkpoint was right, 1 at the first wrong one
// (its seed, what was wrong and the events before it are printed), 2 for
// a usage error.

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "machine_life.hpp"

namespace {

const char usage[] =
    "Usage: seasonal-clock-simulate [--years N] [--first-seed S | --fresh] [--classic | --before-machine-files]\n"
    "                               [--zoneinfo DIR]\n"
    "       seasonal-clock-simulate --seed S [--seed S...] [--classic | --before-machine-files] [--zoneinfo DIR]\n";

bool number_of(const char* text, std::uint64_t& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 0);
  return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t years = 1000;
  std::uint64_t first_seed = 1;
  std::vector<std::uint64_t> replay;
  scd::simulate::LifeOptions options;
  std::string zoneinfo = SCD_SIMULATE_ZONEINFO;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    std::uint64_t value = 0;
    if (option == "--classic") {
      options.classic = true;
    } else if (option == "--before-machine-files") {
      options.before_machine_files = true;
    } else if (option == "--fresh") {
      first_seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    } else if (option == "--zoneinfo" && has_value) {
      zoneinfo = argv[++i];
    } else if ((option == "--years" || option == "--seed" || option == "--first-seed") && has_value &&
               number_of(argv[++i], value)) {
      if (option == "--years") years = value;
      if (option == "--seed") replay.push_back(value);
      if (option == "--first-seed") first_seed = value;
    } else {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  const scd::simulate::SimulatedZones zones = scd::simulate::read_simulated_zones(zoneinfo);
  if (zones.serving.empty()) {
    std::fprintf(stderr, "seasonal-clock-simulate: no zone files in %s\n", zoneinfo.c_str());
    return 2;
  }

  if (!replay.empty()) {
    // One seed is traced; several (the seeds that once found a fault) are not.
    scd::simulate::LifeOptions replayed = options;
    replayed.trace = replay.size() == 1;
    bool wrong = false;
    for (const std::uint64_t seed : replay) {
      const scd::simulate::LifeOutcome life = scd::simulate::simulate_life(seed, zones, replayed);
      std::printf("seed %" PRIu64 ": %.2f years, rule %s: %s\n", life.seed, life.years, life.rule.c_str(),
                  life.wrong ? life.wrong_checkpoint.c_str() : "every checkpoint right");
      wrong = wrong || life.wrong;
    }
    return wrong ? 1 : 0;
  }

  std::printf("seasonal-clock-simulate: lives from seed %" PRIu64 " until %" PRIu64 " machine-years\n", first_seed,
              years);
  const auto began = std::chrono::steady_clock::now();
  double simulated = 0;
  std::uint64_t lives = 0;
  std::uint64_t checkpoints = 0;
  std::uint64_t excused = 0;
  std::uint64_t on_wrong_clock = 0;
  std::uint64_t on_kept_difference = 0;
  std::int64_t unseen = 0;
  std::uint64_t steps = 0;
  std::uint64_t starts = 0;
  std::uint64_t catch_up = 0;
  std::uint64_t faults[scd::simulate::fault_kinds] = {};
  std::uint64_t excused_by_kind[scd::simulate::allowance_kinds] = {};
  std::optional<scd::simulate::LifeOutcome> wrong;
  for (std::uint64_t seed = first_seed; simulated < static_cast<double>(years); ++seed) {
    scd::simulate::LifeOutcome life = scd::simulate::simulate_life(seed, zones, options);
    ++lives;
    simulated += life.years;
    checkpoints += life.checkpoints;
    excused += life.checkpoints_excused;
    on_wrong_clock += life.checkpoints_on_wrong_clock;
    on_kept_difference += life.checkpoints_on_kept_difference;
    unseen += life.seconds_unseen;
    steps += life.steps;
    starts += life.starts;
    catch_up += life.catch_up ? 1 : 0;
    for (std::size_t kind = 0; kind < scd::simulate::fault_kinds; ++kind) faults[kind] += life.faults[kind];
    for (std::size_t kind = 0; kind < scd::simulate::allowance_kinds; ++kind)
      excused_by_kind[kind] += life.excused_by_kind[kind];
    if (life.wrong) {
      simulated += life.years_before_wrong - life.years;
      wrong = std::move(life);
      break;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("lives %" PRIu64 " (seeds %" PRIu64 " .. %" PRIu64 ", %" PRIu64 " with SCD_CATCH_UP=1)\n", lives,
              first_seed, first_seed + lives - 1, catch_up);
  std::printf("machine-years %.0f in %.2f s: %.0f machine-years a minute\n", simulated, seconds,
              seconds > 0 ? simulated / seconds * 60 : 0.0);
  std::printf("daemon starts %" PRIu64 ", steps %" PRIu64 "\n", starts, steps);
  std::printf("checkpoints %" PRIu64 " judged right, %" PRIu64
              " within a reported or allowed difference; the machines off or asleep %.0f days in all\n",
              checkpoints, excused, static_cast<double>(unseen) / 86'400);
  std::printf("of those judged right, %" PRIu64 " on a clock another hand set wrong, reading just that far off\n",
              on_wrong_clock);
  std::printf("and %" PRIu64
              " on the difference the daemon left after a fault, kept as the clock's until the truth, reading just "
              "that\n",
              on_kept_difference);
  // The share of all checkpoints within an allowance, by its kind.
  const double all_checkpoints = static_cast<double>(checkpoints + excused);
  std::printf("within an allowance: %.3f %% of the checkpoints;",
              all_checkpoints > 0 ? 100.0 * static_cast<double>(excused) / all_checkpoints : 0.0);
  for (std::size_t kind = 0; kind < scd::simulate::allowance_kinds; ++kind) {
    if (excused_by_kind[kind] == 0) continue;
    std::printf(" %s %.3f %%", scd::simulate::allowance_name(static_cast<scd::simulate::Allowance>(kind)),
                100.0 * static_cast<double>(excused_by_kind[kind]) / all_checkpoints);
  }
  std::printf("\n");
  std::printf("faults:");
  for (std::size_t kind = 0; kind < scd::simulate::fault_kinds; ++kind) {
    std::printf("%s %s %" PRIu64, kind == 0 ? "" : ",",
                scd::simulate::fault_name(static_cast<scd::simulate::Fault>(kind)), faults[kind]);
  }
  std::printf("\n");
  if (!wrong) {
    std::printf("wrong checkpoints: 0\n");
    return 0;
  }
  std::printf("WRONG at seed %" PRIu64 " (rule %s%s), after %.1f machine-years: %s\nthe events before it:\n",
              wrong->seed, wrong->rule.c_str(), wrong->catch_up ? ", SCD_CATCH_UP=1" : "", simulated,
              wrong->wrong_checkpoint.c_str());
  for (const std::string& event : wrong->events) std::printf("  %s\n", event.c_str());
  std::printf("replay: seasonal-clock-simulate --seed %" PRIu64 "\n", wrong->seed);
  return 1;
}
