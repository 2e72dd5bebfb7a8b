// Runs a fuzz target once on each file named, or on each file of each folder
// named, the way libFuzzer replays a corpus. Builds without libFuzzer (gcc,
// coverage builds) link this instead, so every build replays the seeds.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
void run_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Copied into a buffer of exactly its size, so that a read past the end is
  // caught by AddressSanitizer where it runs.
  std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
  static const std::uint8_t nothing = 0;  // libFuzzer never passes a null pointer
  LLVMFuzzerTestOneInput(input.empty() ? &nothing : input.data(), input.size());
}
}  // namespace

int main(int argc, char** argv) {
  std::size_t runs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path named(argv[i]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(named)) {
      for (const auto& entry : std::filesystem::directory_iterator(named)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(named);
    }
    for (const auto& file : files) {
      run_file(file);
      ++runs;
    }
  }
  std::printf("replayed %zu inputs\n", runs);
  if (runs == 0) {
    std::fprintf(stderr, "no inputs found\n");
    return 1;
  }
  return 0;
}
