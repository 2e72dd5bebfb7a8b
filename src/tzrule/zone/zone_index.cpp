/*
 * Reads the whole index file through the ZoneSource, cuts it at newlines and files the name on
 * each zone or link line in the matching list. An index that cannot be had gives two empty lists
 * rather than an error.
 */
#include "tzrule/zone/zone_index.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "tzrule/zone/zone_reader.hpp"

namespace scd {

namespace {
constexpr std::string_view index_file = "tzdata.zi";

// The blank-separated field `n` (from 0) of a line, or empty.
std::string_view field(std::string_view line, int n) {
  std::size_t from = 0;
  for (int i = 0;; ++i) {
    from = line.find_first_not_of(" \t", from);
    if (from == std::string_view::npos) return {};
    const std::size_t to = std::min(line.find_first_of(" \t", from), line.size());
    if (i == n) return line.substr(from, to - from);
    // At the end of the line the next search finds nothing, so a field past the last one is empty.
    from = to;
  }
}

// line = "Z" name ... | "L" target name | anything else (rules, comments)
void take_line(std::string_view line, ZoneIndex& index) {
  const std::string_view kind = field(line, 0);
  const std::string_view name = kind == "Z" ? field(line, 1) : kind == "L" ? field(line, 2) : std::string_view{};
  // Names that could not be looked up are dropped here, so callers may pass the listed ones to
  // zone_file.
  if (name.empty() || zone_name_problem(name)) return;
  (kind == "Z" ? index.zones : index.links).emplace_back(name);
}
}  // namespace

ZoneIndex read_zone_index(ZoneSource& zones) {
  ZoneIndex index;
  const ZoneFile file = zones.zone_file(index_file);
  if (file.failure != nullptr) return index;
  const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    take_line(text.substr(from, end - from), index);
    // A last line without a newline ends at text.size(); one past that stops the loop.
    from = end + 1;
  }
  return index;
}

}  // namespace scd
