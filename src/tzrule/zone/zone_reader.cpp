#include "tzrule/zone/zone_reader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "calendar/civil_time.hpp"
#include "calendar/local_timestamp.hpp"
#include "calendar/transition_date.hpp"
#include "tzrule/posix/posix_tz_grammar.hpp"
#include "tzrule/posix/posix_tz_reader.hpp"
#include "tzrule/zone/tzif_reader.hpp"
#include "tzrule/zone/zone_timeline.hpp"

namespace scd {

namespace {
// The zone's name as the failure's subject.
RuleFailure with_zone_subject(RuleFailure failure, std::string_view name) {
  failure.name_quoted_subject("zone", name);
  return failure;
}

// A zone's file, read once: its bytes and the TZif data, which views into
// them (so it is neither copied nor moved).
struct ZoneData {
  ZoneData() = default;
  ZoneData(const ZoneData&) = delete;
  ZoneData& operator=(const ZoneData&) = delete;
  ZoneData(ZoneData&&) = delete;
  ZoneData& operator=(ZoneData&&) = delete;
  ~ZoneData() = default;

  ZoneFile file;
  TzifFile tzif;
};

// The file a name may be looked up as; the failure says why the name names
// no TZif file of the directory.
RuleFailure read_zone_data(std::string_view name, ZoneSource& zones, ZoneData& zone) {
  const bool path = !name.empty() && name.front() == '/';
  if (RuleFailure failure = zone_name_problem(path ? name.substr(1) : name)) {
    if (path && failure.position != 0) ++failure.position;
    return with_zone_subject(failure, name);
  }
  zone.file = zones.zone_file(name);
  if (zone.file.failure != nullptr) return with_zone_subject({zone.file.failure, 0, zone.file.system_errno}, name);
  zone.tzif = read_tzif_file(zone.file.bytes);
  return zone.tzif.failure ? with_zone_subject(zone.tzif.failure, name) : RuleFailure{};
}

// The reason a zone's POSIX string cannot serve, with the string.
RuleFailure with_zone_rule(const RuleFailure& failure, std::string_view footer) {
  char quoted[96];
  return RuleFailure::formatted("%s (its rule is \"%s\")", failure.reason.data(),
                                quote_for_message(footer, quoted).data());
}

bool has_change_after(const ListedChanges& listed, const WallTime& reading) {
  return std::any_of(listed.changes.begin(), listed.changes.end(),
                     [&](const ListedChange& change) { return change.instant > reading.seconds; });
}

// Why a zone with no yearly daylight-saving time has nothing to do.
std::string nothing_ahead(const char* reason, const ListedChanges& listed, const WallTime& reading) {
  if (listed.count == 0) return reason;
  const auto at = timestamp_text(reading);
  return std::string(reason) + " and lists no change after " + std::string(at.data(), 19);
}

// Why a zone whose file tells nothing after its last transition has
// nothing to do.
std::string nothing_ahead_untold(const ListedChanges& listed, const WallTime& reading) {
  if (listed.count == 0) return "has no rule for future years";
  const auto until = timestamp_text(WallTime{held_until_on_clock(listed), 0});
  const auto at = timestamp_text(reading);
  return "its file tells nothing after " + std::string(until.data(), 19) + " and lists no change after " +
         std::string(at.data(), 19);
}

// A zone whose rule keeps daylight-saving time: the rule, after the changes.
RuleFailure yearly_zone_rule(RuleReading& read, const TzifFile& tzif, const PosixTz& tz, ListedChanges& listed) {
  if (RuleFailure failure = rule_from_posix_tz(tz, read)) return failure;
  read.zone_rule = tzif.tz;
  return zone_timeline(tzif, yearly_future(read.schedule), listed);
}

// The names and offsets of a zone whose file tells nothing after its last
// transition: its own standard and daylight types, as a footer would name them.
void own_types(TransitionSchedule& schedule, const TzifFile& tzif) {
  const ZoneTypes types = zone_types(tzif);
  const std::int64_t apart = types.daylight ? types.daylight->utc_offset - types.standard.utc_offset : 0;
  constexpr std::int64_t largest_shift = 32'767;  // as a rule text's
  const bool daylight = apart > 0 && apart <= largest_shift;
  schedule.standard = {std::string(types.standard.name), types.standard.utc_offset};
  schedule.daylight =
      daylight ? SeasonTime{std::string(types.daylight->name), types.daylight->utc_offset} : schedule.standard;
}

// A zone whose file lists changes ahead and whose rule (if any) keeps one
// offset, or which tells nothing after its last transition: the changes
// alone, then that offset for good (no yearly rule); with no change after
// the reading, nothing to do, and why.
RuleFailure changes_only(RuleReading& read, const TzifFile& tzif, const PosixTz& tz, ListedChanges& listed,
                         const WallTime& reading) {
  const bool told = !tzif.tz.empty();
  const ZoneFuture future{told ? ZoneFuture::Kind::one_offset : ZoneFuture::Kind::unknown, {}, -tz.std_offset};
  if (RuleFailure failure = zone_timeline(tzif, future, listed)) return failure;
  if (!has_change_after(listed, reading)) {
    read.nothing_ahead =
        told ? nothing_ahead("keeps no daylight-saving time", listed, reading) : nothing_ahead_untold(listed, reading);
  }
  read.schedule.yearly.reset();
  if (!told) {
    own_types(read.schedule, tzif);
    return {};
  }
  // The string's standard time for good: <+01>-1 gives "+01" for both names
  // and 3600; daylight time at the standard offset keeps its own name.
  seasons_of(tz, read.schedule);
  if (tz.has_dst) read.zone_rule = tzif.tz;
  return {};
}

// The rule of the zone read into `zone`.
RuleFailure zone_rule_of(const ZoneData& zone, std::string_view name, const WallTime& reading, RuleReading& read) {
  const TzifFile& tzif = zone.tzif;
  ListedChanges listed;
  PosixTz tz;
  RuleFailure failure;
  if (!tzif.tz.empty()) failure = read_posix_tz_grammar(tzif.tz, tz);
  const bool yearly = !failure && tz.has_dst && tz.std_offset != tz.dst_offset;
  if (!failure)
    failure = yearly ? yearly_zone_rule(read, tzif, tz, listed) : changes_only(read, tzif, tz, listed, reading);
  // The string is shown instead of a position in it, which means little to
  // the reader of the message.
  if (failure && !tzif.tz.empty()) failure = with_zone_rule(failure, tzif.tz);
  if (!failure && !read.nothing_ahead.empty() && !tzif.tz.empty()) {
    char quoted[96];
    read.nothing_ahead += " (its rule is \"" + std::string(quote_for_message(tzif.tz, quoted)) + "\")";
  }
  if (failure) return with_zone_subject(failure, name);
  read.form = RuleForm::zone_name;
  read.schedule.listed = std::move(listed);
  return {};
}
}  // namespace

RuleFailure read_zone_rule(RuleReading& read, std::string_view name, ZoneSource& zones, const WallTime& reading,
                           bool* found) {
  ZoneData zone;
  const RuleFailure failure = read_zone_data(name, zones, zone);
  if (found != nullptr) *found = !failure;
  if (failure) return failure;
  return zone_rule_of(zone, name, reading, read);
}

namespace {
constexpr std::size_t longest_zone_name = 255;

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+';
}

// component = name_char {name_char}
RuleFailure component_problem(std::string_view component, std::size_t position) {
  if (component.empty()) return {"a zone name has no empty component and does not begin or end with \"/\"", position};
  if (component == "." || component == "..") return {"a zone name has no \".\" or \"..\" component", position};
  if (component.front() == '.') return {"a zone name has no component beginning with \".\"", position};
  for (std::size_t i = 0; i < component.size(); ++i) {
    if (!is_name_char(component[i])) {
      return {"a zone name holds only letters, digits and / _ - +", position + i};
    }
  }
  return {};
}
}  // namespace

RuleFailure zone_name_problem(std::string_view name) {
  if (name.empty()) return {"a zone name must not be empty"};
  if (name.size() > longest_zone_name) return {"a zone name has at most 255 characters"};
  std::size_t from = 0;
  for (;;) {
    const std::size_t slash = name.find('/', from);
    const std::string_view component = name.substr(from, slash == std::string_view::npos ? slash : slash - from);
    if (RuleFailure failure = component_problem(component, from + 1)) return failure;
    if (slash == std::string_view::npos) return {};
    from = slash + 1;
  }
}

}  // namespace scd
