#include "plan/plan_options.hpp"

#include <cstring>
#include <string_view>

#include "runtime/integer_text.hpp"
#include "runtime/local_time_text.hpp"

namespace scd {

const char plan_usage[] =
    "Usage: seasonal-clock-plan [--from TIME] [--count N] [--json] [--] [RULE TEXT...]\n"
    "\n"
    "Shows what seasonal-clock-daemon will do with a rule, by running its cycle on\n"
    "a simulated clock: the rule as read, then each pass with its transition, its\n"
    "wait and the clock before and after the shift. The rule is read exactly as\n"
    "the daemon reads it: the RULE TEXT words, else TZ, else the defaults.\n"
    "\n"
    "  --from TIME   start at this local time, YYYY-MM-DD HH:MM:SS[.mmm]\n"
    "                (default: the system clock, as the daemon reads it)\n"
    "  --count N     show N passes (default 4; 0 shows only the rule)\n"
    "  --json        print one JSON document\n"
    "\n"
    "Exit status: 0 when all passes ran; else the daemon's own: 2 unusable rule,\n"
    "11 clock not read, 12 arithmetic overflow; 1 for a bad command line.\n";

namespace {
constexpr long largest_count = 10'000'000;

// count = digit {digit}   0 .. largest_count; a count too large is said to be
// so even when other characters follow it
long parse_count(const char* text) {
  const std::string_view count(text);
  if (count.empty()) throw PlanUsageError{"--count needs a whole number"};
  const IntegerText number = read_integer_text(count, 0, largest_count);
  if (number.too_large) throw PlanUsageError{"--count: at most 10000000 passes"};
  if (number.length != count.size()) throw PlanUsageError{std::string("--count: not a whole number: ") + text};
  return static_cast<long>(number.value);
}
}  // namespace

std::optional<WallTime> parse_local_time(const std::string& text) { return read_local_time_text(text); }

PlanOptions parse_plan_options(int argc, const char* const* argv) {
  PlanOptions options;
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {
      ++i;
      break;
    }
    if (std::strcmp(arg, "--json") == 0) {
      options.json = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      options.help = true;
    } else if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
      options.version = true;
    } else if (std::strcmp(arg, "--from") == 0 || std::strcmp(arg, "--count") == 0) {
      if (i + 1 >= argc) throw PlanUsageError{std::string(arg) + " needs a value"};
      const char* value = argv[++i];
      if (arg[2] == 'c') {
        options.count = parse_count(value);
      } else {
        options.from = parse_local_time(value);
        if (!options.from) {
          throw PlanUsageError{std::string("--from: not a local time YYYY-MM-DD HH:MM:SS[.mmm]: ") + value};
        }
      }
    } else if (std::strncmp(arg, "--", 2) == 0) {
      throw PlanUsageError{std::string("unknown option ") + arg};
    } else {
      break;
    }
  }
  for (; i < argc; ++i) options.rule_words.push_back(argv[i]);
  return options;
}

}  // namespace scd
