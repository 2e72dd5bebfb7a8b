#pragma once
// The plan as one JSON document, written as the plan is made (see the
// manual page for its fields):
//
//   {
//     "text": "EST5EDT,4,1,0,3600,10,-1,0,7200,3600", "form": "native",
//     "rule": {"STD_NAME": "EST", ... "SHIFT": 3600},
//     "installed": {"rule_file": ..., "daemon": {"running": true, "pid": 812},   (--installed)
//                   "record": "made", "last_step": {...}, "start_log": [...], ...},
//     "passes": [
//       {"now": "1996-01-15 09:30:00.250", "transition": "start",
//        "instant": "1996-04-07 01:00:00", "wait_seconds": 7140600, ...}
//     ],
//     "error": {"exit_status": 12, "message": "..."}      (when the daemon would end)
//   }

#include "plan/json_writer.hpp"
#include "plan/plan_format.hpp"
#include "plan/plan_options.hpp"
#include "plan/plan_run.hpp"

namespace scd {

class PlanJson final : public PlanSink {
 public:
  // The "passes" array is written, even when it stays empty, unless the
  // options ask for none (--count 0).
  PlanJson(OutputStream& out, const PlanOptions& options)
      : out_(out), json_(out), with_passes_(options.count.value_or(1) > 0) {}

  void rule_read(const ShownRule& shown) override;
  void installed(const InstalledView& view) override;
  void pass_made(const PlannedPass& pass) override;
  void plan_ended(const ProgramEnd* end) override;

 private:
  void begin();        // the document's opening brace, once
  void open_passes();  // the "passes" array, once, after the rule (and the installed daemon)

  OutputStream& out_;
  JsonWriter json_;
  bool begun_ = false;
  bool with_passes_;
  bool rule_shown_ = false;
  bool passes_open_ = false;
  bool any_pass_ = false;
};

}  // namespace scd
