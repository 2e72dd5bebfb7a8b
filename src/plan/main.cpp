// seasonal-clock-plan: shows what seasonal-clock-daemon will do with a rule,
// by running the daemon's own cycle code on a simulated clock.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/conditions.hpp"
#include "base/standard_output.hpp"
#include "plan/plan_json.hpp"
#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"
#include "plan/plan_text.hpp"
#include "platform/linux_platform.hpp"

namespace {
constexpr const char* program = "seasonal-clock-plan";
constexpr int usage_status = 1;

// Remembers how the plan ended, for the status, and its notes, for
// standard error, while the output sink writes it.
class EndKeeper final : public scd::PlanSink {
 public:
  // Only a reference is held, so the output sink must outlive this object.
  explicit EndKeeper(scd::PlanSink& output) : output_(output) {}
  void rule_read(const scd::RuleRead& read) override { output_.rule_read(read); }
  // Held back instead of passed on: the output sink gets no notes, and plan_main prints them once
  // the plan itself is out.
  void note(const std::string& text) override { notes_.push_back(text); }
  void pass_made(const scd::PlannedPass& pass) override { output_.pass_made(pass); }
  void plan_ended(const scd::ProgramEnd* end) override {
    // run_plan passes the address of the exception it is handling, which is gone after its catch
    // block, so the end is copied.
    if (end != nullptr) end_ = *end;
    output_.plan_ended(end);
  }
  const std::optional<scd::ProgramEnd>& end() const { return end_; }
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  scd::PlanSink& output_;
  std::optional<scd::ProgramEnd> end_;
  std::vector<std::string> notes_;
};

int plan_main(int argc, char** argv) {
  scd::PlanOptions options;
  try {
    options = scd::parse_plan_options(argc, argv);
  } catch (const scd::PlanUsageError& error) {
    std::fprintf(stderr, "%s: %s (see --help)\n", program, error.message.c_str());
    return usage_status;
  }
  if (options.help) {
    std::fputs(scd::plan_usage, stdout);
    return scd::finish_standard_output(program);
  }
  if (options.version) {
    std::printf("%s %s\n", program, SCD_VERSION);
    return scd::finish_standard_output(program);
  }

  scd::LinuxPlatform host;
  scd::OutputStream out(stdout);
  // Only an explicit --count=0 drops the "passes" array; without --count the 1 applies and the
  // array is written.
  scd::PlanJson json(out, options.count.value_or(1) > 0);
  scd::PlanText text(out);
  // The cast gives both branches the common type PlanSink&, which PlanJson and PlanText do not
  // have between them.
  EndKeeper keeper(options.json ? static_cast<scd::PlanSink&>(json) : text);
  scd::run_plan(options, host, keeper);
  // Comes before the notes and the daemon's status: a plan that could not be written in full
  // returns the write error's status, even if the daemon would have ended too.
  if (!out.flush()) return scd::report_write_error(program, out.error());
  for (const std::string& note : keeper.notes()) std::fprintf(stderr, "%s: note: %s\n", program, note.c_str());
  if (keeper.end()) {
    std::fprintf(stderr, "%s: %s\n", program, keeper.end()->message());
    return keeper.end()->exit_status();
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    return plan_main(argc, argv);
  } catch (const std::exception& failure) {
    scd::end_program(program, failure);
  }
}
