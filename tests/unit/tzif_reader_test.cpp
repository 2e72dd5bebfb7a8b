#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tzif_bytes.hpp"
#include "tzrule/zone/tzif_reader.hpp"

namespace scd {
namespace {

const std::string berlin_tz = "CET-1CEST,M3.5.0,M10.5.0/3";

std::string failure_of(const std::vector<unsigned char>& bytes) {
  const TzifFile footer = read_tzif_file(bytes);
  return footer.failure.reason.data();
}

TEST(TzifReader, ReadsTheFooterOfVersionTwoAndLater) {
  struct Case {
    unsigned char version;
    std::uint32_t leap_records;  // in each data block: 8 bytes each in the first, 12 in the second
  };
  const Case cases[] = {{'2', 0}, {'3', 0}, {'4', 0}, {'9', 0}, {'2', 1}, {'4', 27}};
  for (const Case& c : cases) {
    const std::vector<unsigned char> file = test::tzif_file(c.version, berlin_tz, c.leap_records);
    const TzifFile footer = read_tzif_file(file);
    EXPECT_FALSE(footer.failure) << c.version << " with " << c.leap_records << " leap records";
    EXPECT_EQ(footer.tz, berlin_tz) << c.version << " with " << c.leap_records << " leap records";
  }
  const TzifFile empty = read_tzif_file(test::tzif_file('2', ""));
  EXPECT_FALSE(empty.failure);
  EXPECT_EQ(empty.tz, "");
}

TEST(TzifReader, RefusesWhatIsNoSuchFile) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* reason;
  };
  std::vector<unsigned char> wrong_magic = test::tzif_file('2', berlin_tz);
  wrong_magic[3] = 'F';
  std::vector<unsigned char> wrong_second_magic = test::tzif_file('2', berlin_tz);
  wrong_second_magic[test::tzif_file(0, "").size()] = 'X';
  std::vector<unsigned char> huge_counts;
  test::put_header(huge_counts, '2', 0xFFFF'FFFFu);
  huge_counts.resize(200, 0);
  std::vector<unsigned char> huge_second_counts = test::tzif_file(0, "");
  huge_second_counts[4] = '2';
  test::put_header(huge_second_counts, '2', 0xFFFF'FFFFu);
  huge_second_counts.insert(huge_second_counts.end(), 100, '\n');
  std::vector<unsigned char> trailing = test::tzif_file('2', berlin_tz);
  trailing.push_back('x');
  std::vector<unsigned char> no_newline = test::tzif_file('2', berlin_tz);
  no_newline.pop_back();
  const std::string text = "# not a zone\n";

  const Case cases[] = {
      {"empty", {}, "its file is not a TZif file"},
      {"text", {text.begin(), text.end()}, "its file is not a TZif file"},
      {"wrong magic", wrong_magic, "its file is not a TZif file"},
      {"version 1", test::tzif_file(0, ""), "its file is a TZif file of version 1, which has no rule for future years"},
      {"second header missing its magic", wrong_second_magic, "its TZif file has no second header"},
      {"counts beyond the file", huge_counts, "its TZif file is truncated"},
      {"second counts beyond the file", huge_second_counts, "its TZif file is truncated"},
      {"bytes after the footer", trailing, "its TZif file does not end with a footer"},
      {"footer without its last newline", no_newline, "its TZif file does not end with a footer"},
      {"a NUL in the footer", test::tzif_file('2', std::string("CET-1CEST\0,M3", 13)),
       "its TZif file does not end with a footer"},
      {"two lines in the footer", test::tzif_file('2', "CET-1\nCEST"), "its TZif file does not end with a footer"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure_of(c.bytes), c.reason) << c.what;
}

// Every cut of a good file is refused: each length is checked before it is read.
TEST(TzifReader, EveryTruncationIsRefused) {
  const std::vector<unsigned char> file = test::tzif_file('2', berlin_tz);
  for (std::size_t size = 0; size < file.size(); ++size) {
    // A copy of exactly that size, so that a read past it is a read past the allocation.
    const std::vector<unsigned char> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(failure_of(cut).empty()) << size;
  }
}

}  // namespace
}  // namespace scd
