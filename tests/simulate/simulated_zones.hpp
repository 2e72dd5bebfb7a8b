#pragma once
// The zone files a life may use: the tests' own zones under Test/, read from
// the directory zic wrote them to (tests/zones/test-zones.zi).

#include <map>
#include <string>
#include <vector>

namespace scd::simulate {

struct SimulatedZones {
  std::string directory;                                    // absolute: the judge names the files by path
  std::map<std::string, std::vector<unsigned char>> files;  // "Test/Berlin" -> its bytes
  std::vector<std::string> serving;                         // those with daylight time ahead, that serve a life
};
SimulatedZones read_simulated_zones(const std::string& directory);

}  // namespace scd::simulate
