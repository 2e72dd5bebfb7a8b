/*
 * Turns the command line into a PlanOptions or throws a PlanUsageError with a one-line message.
 * parse_plan_options() lets getopt_long walk a copy of the argument pointers, hands each code to
 * take_option(), keeps the remaining words as the rule and then checks how the options go
 * together. Times are recognised by their shape and kept as a PlanTime, because a time of day
 * means nothing until resolve_plan_time() is given the clock. getopt's global variables are shared
 * state, so two parses must not run at once.
 */
#include "plan/plan_options.hpp"

#include <getopt.h>

#include <limits>
#include <string_view>

#include "base/integer_text.hpp"
#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"
#include "tzrule/rule_failure.hpp"

namespace scd {

namespace {
// raw = "@" ["-"] digit {digit}   seconds of the clock
std::optional<PlanTime> read_raw(std::string_view text) {
  const std::int64_t first_second = days_from_civil(first_clock_year, 1, 1) * seconds_per_day;
  // The last second allowed is the one before 1 January of the year after last_clock_year.
  const std::int64_t last_second = days_from_civil(last_clock_year + 1, 1, 1) * seconds_per_day - 1;
  // The size is tested first, so a lone "@" is not read past its end; it then fails below for
  // having no digits.
  const bool negative = text.size() > 1 && text[1] == '-';
  const std::size_t digits = negative ? 2 : 1;
  const IntegerText number = read_integer_text(text, digits, last_second);
  // The sign, the digits and nothing else must fill the word: "@12x" has 2 digits after position
  // 1, which makes 3 and not 4, so it is refused.
  if (number.length == 0 || number.too_large || digits + number.length != text.size()) return std::nullopt;
  const std::int64_t seconds = negative ? -number.value : number.value;
  if (seconds < first_second || seconds > last_second) return std::nullopt;
  return PlanTime{PlanTime::Kind::local, {seconds, 0}, 0};
}

// date = YYYY "-" MM "-" DD   a real date of the years 1 .. 9999, at midnight
std::optional<PlanTime> read_date(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  // Completed to the full form, so that the check for a real date stays in read_local_time_text()
  // alone.
  const std::optional<WallTime> midnight = read_local_time_text(std::string(text) + " 00:00:00");
  if (!midnight) return std::nullopt;
  return PlanTime{PlanTime::Kind::local, *midnight, 0};
}

// minutes = YYYY "-" MM "-" DD (" " | "T") hh ":" mm   a real date and a time
// of 00:00 .. 23:59, at its second 0
std::optional<PlanTime> read_date_and_minute(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  const std::optional<WallTime> local = read_local_time_text(std::string(text) + ":00");
  if (!local) return std::nullopt;
  return PlanTime{PlanTime::Kind::local, *local, 0};
}

// clock = hh ":" mm [":" ss]   00:00 .. 23:59:59
std::optional<PlanTime> read_time_of_day(std::string_view text) {
  // The sizes are tested before the colons because text[2] and text[5] exist only in words long
  // enough. A size of 5 is hh:mm, 8 is hh:mm:ss.
  if ((text.size() != 5 && text.size() != 8) || text[2] != ':' || (text.size() == 8 && text[5] != ':')) {
    return std::nullopt;
  }
  const auto hour = read_fixed_digits(text, 0, 2);
  const auto minute = read_fixed_digits(text, 3, 2);
  const auto second = text.size() == 8 ? read_fixed_digits(text, 6, 2) : std::optional<int>(0);
  // 24:00 and a second of 60 are refused, so the sum below stays under one day.
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  // "13:45" gives 13 * 3600 + 45 * 60 = 49'500; the date is left open until the time is resolved.
  return PlanTime{PlanTime::Kind::time_of_day, {}, *hour * 3600 + *minute * 60 + *second};
}
}  // namespace

std::optional<PlanTime> read_plan_time(std::string_view text) {
  if (text == "now") return PlanTime{};
  // Must come before the tests of length: "@828838800" has 10 characters, as a date does.
  if (text.starts_with('@')) return read_raw(text);
  if (const std::optional<WallTime> local = read_local_time_text(text))
    return PlanTime{PlanTime::Kind::local, *local, 0};
  // The length picks one reader and its answer is final: a word of 10 characters that is no real
  // date is not tried as anything else.
  if (text.size() == 10) return read_date(text);
  if (text.size() == 16) return read_date_and_minute(text);
  return read_time_of_day(text);
}

WallTime resolve_plan_time(const PlanTime& time, WallTime clock) {
  switch (time.kind) {
    case PlanTime::Kind::clock: return clock;
    case PlanTime::Kind::local: return time.local;
    case PlanTime::Kind::time_of_day: break;
  }
  // Takes the day of the clock's reading and drops its time and fraction. The result can lie
  // before the clock: "08:00" at 09:30 is 08:00 of the same day, not of the next.
  return {split_days(clock.seconds).days * seconds_per_day + time.second_of_day, 0};
}

WallTime start_of_year(std::int32_t year) { return wall_time_of({year, 1, 1, 0, 0, 0, 0}); }

// Written by hand beside the code it describes: the default of 4 is default_count, and the option
// names are those of long_options, so a change to either needs one here too.
const char plan_usage[] =
    "Usage: seasonal-clock-plan [OPTION]... [--] [RULE TEXT...]\n"
    "\n"
    "Shows what seasonal-clock-daemon will do with a rule, by running its cycle on\n"
    "a simulated clock: the rule as read, then each transition with the clock\n"
    "before and after its shift and how long the daemon sleeps until it. The rule\n"
    "is read exactly as the daemon reads it: the RULE TEXT words, else TZ, else\n"
    "the built-in defaults.\n"
    "\n"
    "      --count=N     show N passes (default 4; 0 shows only the rule)\n"
    "      --from=TIME   start at this local time (default: the clock as the\n"
    "                    daemon reads it; with --year, 1 January of that year)\n"
    "      --until=TIME  show the passes whose transition is before TIME\n"
    "      --year=Y      show the passes whose transition falls in year Y\n"
    "      --json        print one JSON document\n"
    "      --installed   show what the installed daemon will do (see below)\n"
    "  -h, --help        print this help and exit\n"
    "  -V, --version     print the version and exit\n"
    "\n"
    "TIME is now, @SECONDS (a raw clock value, which counts local time),\n"
    "YYYY-MM-DD (midnight), HH:MM[:SS] (today) or YYYY-MM-DD HH:MM[:SS[.mmm]]\n"
    "(a T may stand for the blank).\n"
    "\n"
    "--installed reads what the daemon reads under its unit or init script: TZ,\n"
    "SCD_CATCH_UP and SCD_CLOCK_KEEPS_LOCAL_TIME from its rule file\n"
    "/etc/default/seasonal-clock-daemon, /etc/localtime, and the step record in\n"
    "/var/lib/seasonal-clock-daemon (which root can read); it tells whether a daemon\n"
    "runs. For tests and packagers, --rule-file=FILE and --state-directory=DIR name\n"
    "other ones.\n"
    "\n"
    "--year and --until bound the passes shown, as zdump's -c does: passes before\n"
    "the year are run but not shown, and the plan stops at the first transition\n"
    "past the bound. With a bound, --count is no longer 4 by default: it only caps\n"
    "the passes shown, and the plan stops at whichever comes first.\n"
    "\n"
    "Exit status: 0 when all passes ran; else the daemon's own: 2 unusable rule,\n"
    "11 clock not read, 12 arithmetic overflow, 70 internal failure; 1 for a bad\n"
    "command line.\n";

namespace {
// Applies only when none of --count, --year and --until is given; plan_usage names the number as
// well.
constexpr int default_count = 4;

// A word of the command line fit for the one-line message.
std::string quoted(std::string_view word) {
  char buffer[96];
  // Copied into a string because the buffer ends with this call.
  return std::string(quote_for_message(word, buffer));
}

// The options' codes past the range of characters, for those without a
// short form.
enum : int {
  option_count = 256,
  option_from,
  option_until,
  option_year,
  option_json,
  option_installed,
  option_rule_file,
  option_state_directory
};

// getopt_long hands back the last column, which take_option() switches on. --help and --version
// carry the codes of -h and -V, so both spellings reach the same case. The row of nulls ends the
// table and must stay last.
constexpr option long_options[] = {
    {"count", required_argument, nullptr, option_count},
    {"from", required_argument, nullptr, option_from},
    {"until", required_argument, nullptr, option_until},
    {"year", required_argument, nullptr, option_year},
    {"json", no_argument, nullptr, option_json},
    {"installed", no_argument, nullptr, option_installed},
    {"rule-file", required_argument, nullptr, option_rule_file},
    {"state-directory", required_argument, nullptr, option_state_directory},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
constexpr char short_options[] = ":hV";  // ':' first: a missing value is told apart

// number = digit {digit}   first .. largest; a number too large is said to
// be so even when other characters follow it, and "-" digit {digit} is a
// number below the first, said to be so with what to write instead
long read_number(const char* option, const char* text, long first, long largest) {
  const std::string_view number(text);
  const IntegerText read = read_integer_text(number, 0, largest);
  // The lower bound is tested only when the digits fill the whole word; a small number with other
  // characters after it is left for the last message.
  if (read.too_large || (read.length == number.size() && !number.empty() && read.value < first)) {
    throw PlanUsageError{std::string(option) + ": " + quoted(text) + " is outside " + std::to_string(first) + " to " +
                         std::to_string(largest)};
  }
  // "-5" is a minus and 1 digit, which fills its 2 characters, so it is reported as below the
  // range; "-5x" does not fill its 3 and is reported as no whole number.
  const bool negative =
      number.size() > 1 && number.starts_with('-') && read_integer_text(number, 1, largest).length == number.size() - 1;
  if (negative) {
    throw PlanUsageError{std::string(option) + ": " + quoted(text) + " is below " + std::to_string(first) +
                         "; write a whole number, " + std::to_string(first) + " or more"};
  }
  // An empty value, as in --count=, is named here too: its length of 0 would otherwise match the 0
  // digits read and pass as a number.
  if (number.empty() || read.length != number.size()) {
    throw PlanUsageError{std::string(option) + ": not a whole number: " + quoted(text)};
  }
  return static_cast<long>(read.value);
}

PlanTime read_time(const char* option, const char* text) {
  const std::optional<PlanTime> time = read_plan_time(text);
  if (!time) {
    throw PlanUsageError{std::string(option) + ": not a time: " + quoted(text) +
                         "; write now, @SECONDS, YYYY-MM-DD, HH:MM[:SS] or YYYY-MM-DD HH:MM[:SS[.mmm]]"};
  }
  return *time;
}

// The long name of an option's code: option_from gives "--from".
std::string long_name(int code) {
  // The null name of the closing row is skipped, as a string cannot be made from it.
  for (const option& o : long_options) {
    if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
  }
  return "-" + std::string(1, static_cast<char>(code));
}

// getopt_long leaves optind past the word that failed and optopt at the
// option's code (0 for a long option it does not know).
[[noreturn]] void refuse_option(int code, const char* const* argv) {
  const std::string_view word(argv[optind - 1]);
  if (code == ':') throw PlanUsageError{long_name(optopt) + " needs a value"};
  // With --json=1 optopt holds option_json and this message names the option; with an unknown
  // --jsn it is 0 and the last line quotes the word as typed.
  if (optopt != 0 && word.starts_with("--")) throw PlanUsageError{"option " + long_name(optopt) + " takes no value"};
  if (optopt != 0) throw PlanUsageError{"unknown option " + quoted(std::string("-") + static_cast<char>(optopt))};
  throw PlanUsageError{"unknown option " + quoted(word)};
}

// `value` is null for options that take none, so only the cases of options with required_argument
// may use it. An option given twice keeps its last value.
void take_option(PlanOptions& options, int code, const char* value) {
  switch (code) {
    case option_count: options.count = read_number("--count", value, 0, largest_count); break;
    case option_from: options.from = read_time("--from", value); break;
    case option_until: options.until = read_time("--until", value); break;
    case option_year:
      // The cast loses nothing, as read_number() has already kept the year within first_clock_year
      // and last_clock_year.
      options.year = static_cast<std::int32_t>(read_number("--year", value, first_clock_year, last_clock_year));
      break;
    case option_json: options.json = true; break;
    case option_installed: options.installed = true; break;
    case option_rule_file: options.rule_file = value; break;
    case option_state_directory: options.state_directory = value; break;
    case 'h': options.help = true; break;
    case 'V': options.version = true; break;
    default: break;
  }
}
// The installed daemon's rule is its rule file's: no rule words beside it.
void check_installed_options(const PlanOptions& options) {
  if (options.installed && !options.rule_words.empty()) {
    throw PlanUsageError{"--installed reads the rule from the rule file: no RULE TEXT with it (" +
                         quoted(options.rule_words.front()) + ")"};
  }
  // Tested before the empty paths below, so --rule-file= without --installed is told about the
  // missing option first.
  if (!options.installed && (options.rule_file || options.state_directory)) {
    throw PlanUsageError{std::string(options.rule_file ? "--rule-file" : "--state-directory") +
                         " goes with --installed"};
  }
  // Both options get the same test, and the address tells which one to name. A path that was not
  // given is skipped; one given as --rule-file= is set but empty, and refused.
  for (const auto* path : {&options.rule_file, &options.state_directory}) {
    if (*path && (*path)->empty()) {
      throw PlanUsageError{std::string(path == &options.rule_file ? "--rule-file" : "--state-directory") +
                           " needs a path"};
    }
  }
}
}  // namespace

long passes_to_show(const PlanOptions& options) {
  // Asks whether --count was given, not whether it is above 0, so --count=0 stays 0 and does not
  // fall back to the default.
  if (options.count) return *options.count;
  // With a bound alone the largest long stands for no cap, and the bound ends the plan.
  return options.year || options.until ? std::numeric_limits<long>::max() : default_count;
}

PlanOptions parse_plan_options(int argc, const char* const* argv) {
  // getopt_long reorders the array of pointers (never the words): a copy.
  std::vector<char*> words;
  // One more than argc, for the null pointer that closes the array as it closes main's argv.
  words.reserve(static_cast<std::size_t>(argc) + 1);
  for (int i = 0; i < argc; ++i) {
    // getopt_long's array is of char* const, yet it never writes the words.
    words.push_back(const_cast<char*>(argv[i]));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  }
  words.push_back(nullptr);
  PlanOptions options;
  optind = 0;  // a fresh scan, also on a second call
  opterr = 0;  // the messages are ours
  for (;;) {
    const int code = getopt_long(argc, words.data(), short_options, long_options, nullptr);
    if (code == -1) break;
    // '?' is an option that is unknown or was given a value it does not take; ':' is a missing
    // value, told apart by the leading ':' of short_options.
    if (code == '?' || code == ':') refuse_option(code, words.data());
    take_option(options, code, optarg);
  }
  // Read from the copy and not from argv: getopt_long has moved the words that are no options
  // behind the others there, so rule words may stand before, between or after options. After "--"
  // every word belongs to the rule, even one that starts with '-'.
  for (int i = optind; i < argc; ++i) options.rule_words.push_back(words[static_cast<std::size_t>(i)]);
  // Only after the whole scan, so the order in which --installed and its companions are given does
  // not matter.
  check_installed_options(options);
  return options;
}

}  // namespace scd
