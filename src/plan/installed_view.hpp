#pragma once
// What seasonal-clock-plan --installed found of the installed daemon, beside
// its rule and its passes (installed_plan.hpp).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/installed_files.hpp"
#include "transition/transition_at.hpp"

namespace scd {

struct InstalledView {
  enum class Record : std::uint8_t { none, made, under_way, malformed, unreadable };

  std::string rule_file;
  std::string state_directory;
  DirectoryHolder daemon;
  bool catch_up = false;                  // SCD_CATCH_UP=1 in the rule file
  Record record = Record::none;           // the step record as it is now
  bool record_of_this_rule = true;        // made or under way: of the rule read from the rule file
  int record_errno = 0;                   // unreadable: why
  std::optional<TransitionAt> last_step;  // made or under way: the record's step
  std::vector<std::string> start_lines;   // what the daemon logs at its start from this record and clock, its
                                          // "started:" line aside
  std::string status;                     // the status the service manager shows after that start
};

}  // namespace scd
