#include "simulated_zones.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace scd::simulate {

SimulatedZones read_simulated_zones(const std::string& directory) {
  SimulatedZones zones;
  zones.directory = std::filesystem::absolute(directory).string();
  // The zones under Test/; those with daylight time ahead serve a life,
  // the others (no daylight time, or none left) only replace a zone.
  const std::filesystem::path tests = std::filesystem::path(zones.directory) / "Test";
  if (!std::filesystem::is_directory(tests)) return zones;
  for (const auto& entry : std::filesystem::directory_iterator(tests)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "TZif", 4) != 0) continue;
    const std::string name = "Test/" + entry.path().filename().string();
    zones.files[name] = std::move(bytes);
    if (name != "Test/Tokyo" && name != "Test/Abolished") zones.serving.push_back(name);
  }
  std::sort(zones.serving.begin(), zones.serving.end());
  return zones;
}

}  // namespace scd::simulate
