#pragma once
// The names of the tz database's zones, from the index it keeps beside its
// files, tzdata.zi in the zoneinfo directory:
//
//   Z Europe/Berlin 0:53:28 - LMT 1893 Ap    a zone
//   L Europe/London GB                       a link: GB names Europe/London's file
//
// Only a refused text reads it, to say what the user may have meant; a
// directory without the index gives no names, and the refusal no offer.

#include <string>
#include <vector>

#include "tzrule/zone/zone_file.hpp"

namespace scd {

struct ZoneIndex {
  std::vector<std::string> zones;  // in the index's order
  std::vector<std::string> links;  // the names links give
};

ZoneIndex read_zone_index(ZoneSource& zones);

}  // namespace scd
