/*
 * Turns a word or a partial rule into the zones a user may have meant. A word is compared with the
 * names in the index, first as a folder, then as a near spelling. A rule is matched by reading the
 * file of each zone in the index, links left out, and grouping the zones by the POSIX string at
 * its end. Each call reads the index afresh and returns copies, so no result points into it.
 */
#include "tzrule/zone/zone_suggestions.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/integer_text.hpp"
#include "tzrule/zone/tzif_reader.hpp"
#include "tzrule/zone/zone_index.hpp"

namespace scd {

namespace {
constexpr std::size_t longest_compared = 64;
constexpr std::size_t long_word = 8;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name as compared: lower case, without '_', '-', blanks and '/'.
std::string folded(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c != '_' && c != '-' && c != ' ' && c != '/') out += lower(c);
  }
  return out;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole name is kept.
std::string_view last_part(std::string_view name) { return name.substr(name.rfind('/') + 1); }

// The edits (a letter added, dropped, changed, or two swapped) from a to b;
// more than `limit` is reported as limit + 1.
std::size_t edits_between(std::string_view a, std::string_view b, std::size_t limit) {
  // The table below has a fixed size; longer names would index past it.
  if (a.size() > longest_compared || b.size() > longest_compared) return limit + 1;
  const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  // One edit changes the length by at most one, so a wider gap settles it without the table.
  if (gap > limit) return limit + 1;
  std::array<std::array<std::size_t, longest_compared + 1>, longest_compared + 1> d{};
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Two swapped neighbours cost one edit: "berlni" is 1 from "berlin", where two changed
      // letters would make 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return std::min(d[a.size()][b.size()], limit + 1);
}

template <class Visit>
void each_name(const ZoneIndex& index, Visit visit) {
  for (const std::string& name : index.zones) visit(std::string_view(name));
  for (const std::string& name : index.links) visit(std::string_view(name));
}

// The POSIX string at the end of the zone's file, or empty when the file
// cannot be read or has none.
std::string zone_footer(std::string_view name, ZoneSource& zones) {
  const ZoneFile file = zones.zone_file(name);
  if (file.failure != nullptr) return {};
  const TzifFile tzif = read_tzif_file(file.bytes);
  // Copied, since tzif.tz views the bytes of `file`, which end with this function.
  return tzif.failure ? std::string() : std::string(tzif.tz);
}

// Leaves out the dates of the changes, so zones that share names and offsets but switch on other
// days all match.
bool same_head(const PosixTz& a, const PosixTz& b) {
  return a.std_name == b.std_name && a.std_offset == b.std_offset && a.dst_name == b.dst_name &&
         a.dst_offset == b.dst_offset;
}

// The names whose last part or whole name is `word`; when none is, those
// one letter off (two for long words): at most `most`.
std::vector<std::string> zones_named_like(std::string_view word, const ZoneIndex& index, std::size_t most) {
  const std::string wanted = folded(word);
  const std::size_t limit = wanted.size() >= long_word ? 2 : 1;
  std::vector<std::pair<std::size_t, std::string_view>> found;  // (edits, name)
  each_name(index, [&](std::string_view name) {
    // Near misses are measured against the last part only: "berlni" finds Europe/Berlin,
    // "europe/berlni" does not.
    if (folded(last_part(name)) == wanted || folded(name) == wanted) {
      found.emplace_back(0, name);
    } else if (const std::size_t edits = edits_between(wanted, folded(last_part(name)), limit); edits <= limit) {
      found.emplace_back(edits, name);
    }
  });
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (const auto& [edits, name] : found) {
    // After the sort the first entry has the fewest edits, so exact matches shut out near ones.
    if (names.size() == most || edits > found.front().first) break;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  }
  return names;
}

// A zone inside the folder `word` names, or empty.
std::string_view zone_in_folder(std::string_view word, const ZoneIndex& index) {
  const std::string wanted = folded(word);
  std::string_view example;
  each_name(index, [&](std::string_view name) {
    // Tries each folder prefix in turn: America/Argentina/Salta as America, then as
    // America/Argentina, whose last part matches "argentina". A filled example ends the loop for
    // all later names, so the first hit stays.
    for (std::size_t slash = name.find('/'); example.empty() && slash != std::string_view::npos;
         slash = name.find('/', slash + 1)) {
      const std::string_view folder = name.substr(0, slash);
      if (folded(folder) == wanted || folded(last_part(folder)) == wanted) example = name;
    }
  });
  return example;
}
}  // namespace

WordMeaning meaning_of_word(std::string_view word, ZoneSource& zones, std::size_t most) {
  const ZoneIndex index = read_zone_index(zones);
  WordMeaning meaning{std::string(zone_in_folder(word, index)), {}};
  // A folder match rules out spelling offers: at most one of the two members is filled.
  if (meaning.zone_in_folder.empty()) meaning.zones = zones_named_like(word, index, most);
  return meaning;
}

std::vector<RuleOfZones> rules_matching(const std::function<bool(const PosixTz&)>& matches, ZoneSource& zones) {
  const ZoneIndex index = read_zone_index(zones);
  std::vector<RuleOfZones> rules;
  for (const std::string& name : index.zones) {
    std::string footer = zone_footer(name, zones);
    PosixTz tz;
    if (footer.empty() || read_posix_tz_grammar(footer, tz) || !tz.has_transitions || !matches(tz)) continue;
    // Zones are grouped by the exact text of the string, which is moved into a new group only
    // after this search has compared it.
    auto rule = std::find_if(rules.begin(), rules.end(), [&](const RuleOfZones& r) { return r.rule == footer; });
    if (rule == rules.end()) rule = rules.insert(rules.end(), {std::move(footer), {}});
    rule->zones.emplace_back(name);
  }
  std::stable_sort(rules.begin(), rules.end(),
                   [](const RuleOfZones& a, const RuleOfZones& b) { return a.zones.size() > b.zones.size(); });
  return rules;
}

std::vector<RuleOfZones> rules_completing(const PosixTz& head, ZoneSource& zones) {
  return rules_matching([&head](const PosixTz& tz) { return same_head(tz, head); }, zones);
}

std::string as_rule_text(std::string_view zone) {
  // EST5EDT is also a well-formed POSIX string, so a bare name with a digit gets a colon;
  // Etc/GMT+1 has a slash and stays as it is.
  const bool bare = zone.find('/') == std::string_view::npos && has_digit(zone);
  return (bare ? ":" : "") + std::string(zone);
}

std::string zone_list(std::vector<std::string> zones, std::size_t most) {
  // Names with a slash come first, each group keeping its order: with `most` 2, CET, Europe/Berlin
  // and Europe/Paris give "Europe/Berlin, Europe/Paris and 1 other zone".
  std::stable_partition(zones.begin(), zones.end(),
                        [](const std::string& zone) { return zone.find('/') != std::string::npos; });
  std::string list;
  for (std::size_t i = 0; i < zones.size() && i < most; ++i) {
    if (i != 0) list += ", ";
    list += as_rule_text(zones[i]);
  }
  const std::size_t others = zones.size() > most ? zones.size() - most : 0;
  if (others != 0) list += " and " + std::to_string(others) + (others == 1 ? " other zone" : " other zones");
  return list;
}

}  // namespace scd
