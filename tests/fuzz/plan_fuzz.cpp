// seasonal-clock-plan's reading and output: any command line and any TZ.
// The output is one valid JSON document (names of any bytes included, valid
// UTF-8 kept as it is), and a
// text for a person once the rule is read; a rule that cannot serve ends as the daemon would, with
// status 2 or 12 and one line; a plan that ran has the passes asked for.
//
// Input: the arguments, separated by NULs, then optionally the byte 0xFF and
// the value of TZ (cut at its first NUL). More than 8 passes are cut to 8.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "json_check.hpp"
#include "plan/plan_json.hpp"
#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"
#include "plan/plan_text.hpp"
#include "platform/linux/zoneinfo_file.hpp"
#include "platform/simulated/simulated_platform.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using scd::fuzz::fail;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(input.find('\xff'), input.size());

  std::vector<std::string> words{"seasonal-clock-plan"};
  const std::string_view line = input.substr(0, split);
  for (std::size_t from = 0; from <= line.size();) {
    const std::size_t nul = std::min(line.find('\0', from), line.size());
    words.emplace_back(line.substr(from, nul - from));
    from = nul + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());

  scd::PlanOptions options;
  try {
    options = scd::parse_plan_options(static_cast<int>(argv.size()), argv.data());
  } catch (const scd::PlanUsageError& error) {
    if (error.message.empty()) fail("a usage error without a message");
    return 0;
  }
  if (options.help || options.version) return 0;
  options.count = std::min(scd::passes_to_show(options), 8L);
  const bool bounded = options.year || options.until;  // the bounds may let fewer passes through

  scd::SimulatedPlatform host;
  host.read_zone_files_with(scd::read_zoneinfo_file);  // zones read through the host, as the plan tool reads them
  host.set_environment("TZDIR", SCD_TEST_ZONEINFO);    // from the test zones
  if (split < input.size()) {
    const std::string_view tz = input.substr(split + 1);
    host.set_environment("TZ", std::string(tz.substr(0, std::min(tz.find('\0'), tz.size()))));
  }
  scd::PlanKeeper keeper(nullptr, true);
  scd::run_plan(options, host, keeper);
  const scd::Plan& plan = keeper.plan();
  if (!host.settings().empty()) fail("the plan set the host's clock");
  if (plan.end) {
    const int status = plan.end->exit_status();
    if (status != 2 && status != 12) fail("the plan ended with status %d", status);
    if (std::string_view(plan.end->message()).find_first_of("\r\n") != std::string_view::npos) {
      fail("the message is more than one line");
    }
  } else if (bounded ? plan.passes.size() > static_cast<std::size_t>(*options.count)
                     : plan.passes.size() != static_cast<std::size_t>(*options.count)) {
    fail("%zu passes, %ld asked for", plan.passes.size(), *options.count);
  }

  // Each output as the program writes it, from a plan run again.
  for (const bool as_json : {true, false}) {
    char* bytes = nullptr;
    std::size_t length = 0;
    std::FILE* file = open_memstream(&bytes, &length);
    if (file == nullptr) fail("no file in memory for the output");
    {
      scd::OutputStream out(file);
      scd::PlanJson json(out, options);
      scd::PlanText text(out);
      scd::run_plan(options, host, as_json ? static_cast<scd::PlanSink&>(json) : text);
    }
    std::fclose(file);
    const std::string written(bytes, length);
    std::free(bytes);
    if (as_json && !scd::fuzz::JsonCheck::is_valid(written)) fail("not valid JSON:\n%s", written.c_str());
    if (!as_json && plan.rule && written.empty()) fail("an empty text for a rule that was read");
  }
  return 0;
}
