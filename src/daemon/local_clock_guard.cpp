#include "daemon/local_clock_guard.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/operator_log.hpp"
#include "base/program_end.hpp"
#include "calendar/time_span.hpp"
#include "tzrule/zone/tzif_reader.hpp"

namespace scd {

namespace {
bool keeps_utc_time(const TzifType& type) { return type.utc_offset == 0 && !type.daylight; }

// The local times that are not UTC: those of the last two transitions (with
// the first type, which holds before them, when there are fewer) when one of
// them is (what the zone keeps today), else all the file has.
std::vector<TzifType> offsets_of(const TzifFile& zone) {
  std::vector<std::size_t> recent;
  for (std::size_t i = zone.transition_count(); i > 0 && recent.size() < 2; --i)
    recent.push_back(zone.type_indices[i - 1]);
  if (recent.size() < 2) recent.push_back(0);
  std::vector<TzifType> found;
  const auto collect = [&](std::size_t index) {
    const TzifType type = zone.type(index);
    if (!keeps_utc_time(type) && std::find(found.begin(), found.end(), type) == found.end()) found.push_back(type);
  };
  for (const std::size_t index : recent) collect(index);
  if (found.empty()) {
    for (std::size_t index = 0; index < zone.type_count(); ++index) collect(index);
  }
  std::sort(found.begin(), found.end(), [](const TzifType& a, const TzifType& b) {
    return a.daylight != b.daylight ? !a.daylight : a.utc_offset < b.utc_offset;
  });
  return found;
}

// "UTC+01:00, UTC+02:00 daylight time"; seconds only when there are some.
std::string offsets_in_words(const std::vector<TzifType>& types) {
  std::string words;
  for (const TzifType& type : types) {
    if (!words.empty()) words += ", ";
    words += utc_offset_text(type.utc_offset).data();
    if (type.daylight) words += " daylight time";
  }
  return words;
}

// What /etc/localtime says, when it says the clock keeps UTC or may: empty
// when the clock may keep local time.
std::string utc_clock_finding(const LocalTimeFile& local) {
  if (!local.present) return {};
  const std::string where = local.zone_name.empty() ? std::string(local_time_path)
                                                    : std::string(local_time_path) + " names " + local.zone_name;
  if (local.file.failure != nullptr) {
    return where + " but " + local.file.failure +
           (local.file.system_errno != 0 ? std::string(" (") + std::strerror(local.file.system_errno) + ")" : "") +
           ", so it may keep a zone that shows the kernel clock as UTC";
  }
  const TzifFile zone = read_tzif_file(local.file.bytes);
  if (zone.failure || zone.type_count() == 0)
    return where +
           " but it is no zone file the daemon can read, so it may keep a zone that shows the kernel clock as UTC";
  const std::vector<TzifType> offsets = offsets_of(zone);
  if (offsets.empty()) return {};
  return where + " (" + offsets_in_words(offsets) +
         "): programs here read the kernel clock as UTC and show it in that zone, so this clock keeps UTC";
}
}  // namespace

void refuse_clock_that_keeps_utc(LocalTimeSource& machine, Environment& environment, LogSink& log) {
  const std::string finding = utc_clock_finding(machine.local_time_file());
  if (finding.empty()) return;
  if (environment.environment_flag(clock_keeps_local_time_variable)) {
    log_information(log, "%s; started all the same, since %s=1 says the kernel clock keeps local time", finding.c_str(),
                    clock_keeps_local_time_variable);
    return;
  }
  raise(ExitStatus::unusable_rule,
        "%s; the daemon will not move it, since a step would put a correct clock off by the shift twice a year; "
        "on a machine whose kernel clock keeps local time on purpose, set %s=1",
        finding.c_str(), clock_keeps_local_time_variable);
}

}  // namespace scd
