#pragma once
// The plan for a person, at most 80 columns a line (a longer line wrapped
// at its blanks, the continuation indented as the labels' text; a name or a
// rule text longer than a line stands whole): the rule in a few lines, then
// one line per transition with its weekday and date, the clock before ->
// after the shift, the direction, the shift and how long the daemon sleeps
// until it. From 2027-01-01 12:00:00, two passes:
//
//   Rule:     CET-1CEST,M3.5.0,M10.5.0/3 (POSIX TZ string)
//   Standard: "CET", UTC+01:00
//   Daylight: "CEST", UTC+02:00, clocks 1 h ahead
//   Starts:   the last Sunday of March at 02:00:00
//   Ends:     the last Sunday of October at 03:00:00
//
//   Sun 2027-03-28 02:00:00 -> 03:00:00  start  +1 h  in 85 d 14:00:00
//   Sun 2027-10-31 03:00:00 -> 02:00:00  end    -1 h  in 216 d 00:00:00
//
// With --installed, what was found of the installed daemon follows the
// rule (installed_view.hpp), before the passes:
//
//   Rule:     CET-1CEST,M3.5.0,M10.5.0/3 (POSIX TZ string, from TZ of the rule
//             file /etc/default/seasonal-clock-daemon)
//   ...
//   Daemon:   not running (nothing holds /var/lib/seasonal-clock-daemon)
//   Catch-up: off (SCD_CATCH_UP=1 in the rule file makes a missed transition once
//             at start)
//   Last:     the start at 2027-03-28 02:00:00 (+3600 s), made; record
//             /var/lib/seasonal-clock-daemon/step-record
//   At start: missed transition: the end at 2027-10-31 03:00:00 passed while ...
//   Status:   next: the start of daylight time at 2028-03-26 02:00:00; last
//             step: the start of daylight time at 2027-03-28 02:00:00
//
// The clock is shown to the second (the JSON has its milliseconds); a shift
// that carries it into another day names that day's weekday. Names' and the
// text's unprintable bytes are shown as \xNN.

#include "plan/output_stream.hpp"
#include "plan/plan_run.hpp"

namespace scd {

class PlanText final : public PlanSink {
 public:
  explicit PlanText(OutputStream& out) : out_(out) {}

  void rule_read(const ShownRule& shown) override;
  void installed(const InstalledView& view) override;
  void pass_made(const PlannedPass& pass) override;
  void plan_ended(const ProgramEnd* /*end*/) override {}

 private:
  OutputStream& out_;
  bool any_pass_ = false;
};

}  // namespace scd
