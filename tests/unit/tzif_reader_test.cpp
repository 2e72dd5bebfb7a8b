/*
 * Builds TZif files in memory, passes them to read_tzif_file and checks what comes back:
 * transition times, offsets and footer for a good file, the reason for a refused one. The bytes
 * come from the writers in tzif_bytes.hpp, some damaged afterwards, and in one test from a zone
 * file on disk. The result refers to the bytes it was read from, so a test keeps them alive for as
 * long as it looks at the result. The refusal tests compare the exact wording of the reason, while
 * the truncation loops accept any reason that is not empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "tzif_bytes.hpp"
#include "tzrule/zone/tzif_reader.hpp"

namespace scd {
namespace {

const std::string berlin_tz = "CET-1CEST,M3.5.0,M10.5.0/3";

// The reason the reader gives, or an empty string when it accepts the bytes, so a test can expect
// "" for success. The text is copied into the returned string before the local result goes away.
std::string failure_of(const std::vector<unsigned char>& bytes) {
  const TzifFile footer = read_tzif_file(bytes);
  return footer.failure.reason.data();
}

using test::casablanca_types;
// The type numbers index casablanca_types: the first transition leads to type 1 (offset 0, DST),
// the second back to type 0 (3600 s).
const std::vector<test::TzifTransition> ramadan_2027 = {{test::ramadan_starts, 1}, {test::ramadan_ends, 0}};

TEST(TzifReader, ReadsTheTransitionsAndTheirOffsets) {
  const std::vector<unsigned char> bytes = test::tzif_zone(casablanca_types, ramadan_2027, "<+01>-1");
  const TzifFile file = read_tzif_file(bytes);
  // Fatal, as is the count below: the indexing that follows needs a file that was read and holds
  // two transitions.
  ASSERT_FALSE(file.failure) << file.failure.reason.data();
  EXPECT_EQ(file.tz, "<+01>-1");
  ASSERT_EQ(file.transition_count(), 2u);
  // The offset in force before the first transition, which no transition leads to; offset_after(i)
  // is the one from transition i on.
  EXPECT_EQ(file.first_offset(), 3600);
  EXPECT_EQ(file.transition_times()[0], 1'801'965'600);
  EXPECT_EQ(file.offset_after(0), 0);
  EXPECT_EQ(file.transition_times()[1], 1'804'989'600);
  EXPECT_EQ(file.offset_after(1), 3600);
}

// A file that counts leap seconds (the right/ zones) has them taken out of
// its times: a transition 27 s after the 27th leap second is at its POSIX instant.
TEST(TzifReader, LeapSecondsAreTakenOutOfTheTimes) {
  // A correction is the running total, not a step: after the second record 27 s are taken off, not
  // 1 + 27.
  const std::vector<test::TzifLeap> leaps = {{78'796'800, 1}, {1'483'228'826, 27}};
  // The first transition falls exactly on a leap-second record and already gets its correction of
  // 1. The second is written 27 s late, so that it comes out at 1'801'965'600.
  const std::vector<test::TzifTransition> transitions = {{78'796'800, 1}, {1'801'965'600 + 27, 0}};
  const std::vector<unsigned char> bytes = test::tzif_zone(casablanca_types, transitions, "<+01>-1", leaps);
  const TzifFile file = read_tzif_file(bytes);  // views into `bytes`
  ASSERT_FALSE(file.failure) << file.failure.reason.data();
  EXPECT_EQ(file.transition_times(), (std::vector<std::int64_t>{78'796'800 - 1, 1'801'965'600}));
}

// Each time gets the correction of the last leap second at or before it,
// with leap seconds before, between, at and after the transitions, and none.
TEST(TzifReader, EachTimeGetsTheCorrectionOfItsLeapSecond) {
  // The times are picked around the records below: one before 1970, one on a record and one a
  // second after it, one between two records, one on the last and one past it.
  const std::vector<test::TzifTransition> transitions = {{-100, 1},        {78'796'800, 0},    {78'796'801, 1},
                                                         {200'000'000, 0}, {1'483'228'826, 1}, {1'801'965'600, 0}};
  struct Case {
    const char* what;
    std::vector<test::TzifLeap> leaps;
    std::vector<std::int64_t> expected;
  };
  // In the third case -100 precedes the records and stays, 78'796'800 loses 1, 200'000'000 loses 2
  // and 1'801'965'600 loses 27. In the second case the correction of 2 reaches each time, the
  // negative one too: -100 becomes -102.
  const Case cases[] = {
      {"no leap second", {}, {-100, 78'796'800, 78'796'801, 200'000'000, 1'483'228'826, 1'801'965'600}},
      {"all before the first",
       {{-300, 1}, {-200, 2}},
       {-102, 78'796'798, 78'796'799, 199'999'998, 1'483'228'824, 1'801'965'598}},
      {"between and at them",
       {{78'796'800, 1}, {100'000'000, 2}, {1'483'228'826, 27}},
       {-100, 78'796'799, 78'796'800, 199'999'998, 1'483'228'799, 1'801'965'573}},
      {"all after the last",
       {{1'900'000'000, 1}},
       {-100, 78'796'800, 78'796'801, 200'000'000, 1'483'228'826, 1'801'965'600}},
  };
  for (const Case& c : cases) {
    const std::vector<unsigned char> bytes = test::tzif_zone(casablanca_types, transitions, "<+01>-1", c.leaps);
    const TzifFile file = read_tzif_file(bytes);
    ASSERT_FALSE(file.failure) << c.what << ": " << file.failure.reason.data();
    EXPECT_EQ(file.transition_times(), c.expected) << c.what;
  }
}

// The data a zone's changes are read from holds what the RFC requires of it.
TEST(TzifReader, RefusesDataTheRfcForbids) {
  struct Case {
    const char* what;
    std::vector<test::TzifType> types;
    std::vector<test::TzifTransition> transitions;
    const char* reason;
  };
  // Index 2 is one past the two types. Equal times count as out of order, so times must strictly
  // increase. Both offset limits are themselves refused: 93'600 s is 26 hours and -90'000 s is -25
  // hours. With no types at all, index 0 would be out of range as well, but the missing type is
  // what gets reported.
  const Case cases[] = {
      {"a type index past the types",
       casablanca_types,
       {{1'801'965'600, 2}},
       "its TZif file lists a transition to a local time type it does not have"},
      {"times out of order",
       casablanca_types,
       {{1'804'989'600, 1}, {1'801'965'600, 0}},
       "its TZif file lists its transitions out of order"},
      {"two transitions at one time",
       casablanca_types,
       {{1'801'965'600, 1}, {1'801'965'600, 0}},
       "its TZif file lists its transitions out of order"},
      {"an offset of 26 hours",
       {{3600}, {93'600}},
       ramadan_2027,
       "its TZif file has a UT offset outside -25 to +26 hours"},
      {"an offset of -25 hours",
       {{3600}, {-90'000}},
       ramadan_2027,
       "its TZif file has a UT offset outside -25 to +26 hours"},
      {"transitions without a type", {}, {{1'801'965'600, 0}}, "its TZif file has no local time type"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(failure_of(test::tzif_zone(c.types, c.transitions, "<+01>-1")), c.reason) << c.what;
  // The extremes the RFC allows, and a file with neither types nor transitions.
  EXPECT_EQ(failure_of(test::tzif_zone({{-89'999}, {93'599}}, ramadan_2027, "<+01>-1")), "");
  EXPECT_EQ(failure_of(test::tzif_zone({}, {}, "<+01>-1")), "");
}

TEST(TzifReader, ReadsTheFooterOfVersionTwoAndLater) {
  struct Case {
    unsigned char version;
    std::uint32_t leap_records;  // in each data block: 8 bytes each in the first, 12 in the second
  };
  // Version '9' shows that later versions are read like '2'. The leap records move what follows
  // them: 27 take 27 * 8 = 216 bytes in the first block and 27 * 12 = 324 in the second, and a
  // wrong record size would miss the second header or the footer.
  const Case cases[] = {{'2', 0}, {'3', 0}, {'4', 0}, {'9', 0}, {'2', 1}, {'4', 27}};
  for (const Case& c : cases) {
    const std::vector<unsigned char> file = test::tzif_file(c.version, berlin_tz, c.leap_records);
    const TzifFile footer = read_tzif_file(file);
    EXPECT_FALSE(footer.failure) << c.version << " with " << c.leap_records << " leap records";
    EXPECT_EQ(footer.tz, berlin_tz) << c.version << " with " << c.leap_records << " leap records";
  }
  // Here the file ends with two newlines and nothing between them, which is a valid footer, not a
  // missing one.
  const std::vector<unsigned char> empty_footer = test::tzif_file('2', "");
  const TzifFile empty = read_tzif_file(empty_footer);
  EXPECT_FALSE(empty.failure);
  EXPECT_EQ(empty.tz, "");
}

// A file of version 1 is its one block: 4-byte times, leap-second records of
// 4 + 4 bytes, no footer; zic's own version 1 block reads as the file.
TEST(TzifReader, ReadsAFileOfVersion1) {
  const std::vector<test::TzifLeap> leaps = {{78'796'800, 1}, {1'483'228'826, 27}};
  const std::vector<test::TzifTransition> transitions = {{78'796'800, 1}, {1'801'965'600 + 27, 0}};
  const std::vector<unsigned char> bytes = test::tzif_version_1(casablanca_types, transitions, leaps);
  const TzifFile file = read_tzif_file(bytes);
  ASSERT_FALSE(file.failure) << file.failure.reason.data();
  EXPECT_TRUE(file.version_1);
  EXPECT_EQ(file.tz, "");
  EXPECT_EQ(file.transition_times(), (std::vector<std::int64_t>{78'796'800 - 1, 1'801'965'600}));
  EXPECT_EQ(file.offset_after(0), 0);
  // This TzifType is the reader's own, which carries the abbreviation; the one in test:: that the
  // file was written from has no name.
  EXPECT_EQ(file.type(1), (TzifType{0, true, "ZZZ"}));
  // One type and no transitions is a complete version 1 file. The temporary bytes live until the
  // end of this statement, long enough to look at the reason.
  EXPECT_EQ(read_tzif_file(test::tzif_file(0, "")).failure.reason[0], '\0');
  // With no footer to mark the end, a cut shows only when the counts in the header ask for more
  // bytes than there are.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(failure_of(cut).empty()) << size;
  }

  // The same file is read twice: whole, where the transitions come from the 64-bit block, and cut
  // down to its first block, with 4-byte times. Both have to give the same instants.
  const std::vector<unsigned char> fat = test::test_zone("Test/Berlin");
  const TzifFile whole = read_tzif_file(fat);
  const std::vector<unsigned char> block = test::version_1_block(fat);
  const TzifFile first = read_tzif_file(block);
  ASSERT_FALSE(first.failure) << first.failure.reason.data();
  EXPECT_TRUE(first.version_1);
  ASSERT_EQ(first.transition_count(), whole.transition_count()) << "zic's transitions from 1981 to 2037 fit 32 bits";
  EXPECT_EQ(first.transition_times(), whole.transition_times());
  // The last listed transition is a change back to standard time.
  EXPECT_EQ(first.type(first.type_indices.back()).name, "CET");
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
  // A version 1 file is just a header and one block, 44 + 10 = 54 bytes, so its size is the offset
  // at which the second header starts.
  wrong_second_magic[test::tzif_file(0, "").size()] = 'X';
  std::vector<unsigned char> huge_counts;
  // The lengths must not be summed in 32 bits: 5 bytes for each of 0xFFFF'FFFF transitions, plus
  // 10 for the type and its name, would wrap to 5 and seem to fit in the 200 bytes.
  test::put_header(huge_counts, '2', 0xFFFF'FFFFu);
  huge_counts.resize(200, 0);
  std::vector<unsigned char> huge_second_counts = test::tzif_file(0, "");
  // Marks the lone block as version 2, so that the reader goes on to the second header, whose
  // count is the one too large.
  huge_second_counts[4] = '2';
  test::put_header(huge_second_counts, '2', 0xFFFF'FFFFu);
  huge_second_counts.insert(huge_second_counts.end(), 100, '\n');
  std::vector<unsigned char> trailing = test::tzif_file('2', berlin_tz);
  trailing.push_back('x');
  std::vector<unsigned char> no_newline = test::tzif_file('2', berlin_tz);
  no_newline.pop_back();
  const std::string text = "# not a zone\n";

  // The string with the NUL is given its length, 13, because the literal alone would end at the
  // NUL and leave a footer without one.
  const Case cases[] = {
      {"empty", {}, "its file is not a TZif file"},
      {"text", {text.begin(), text.end()}, "its file is not a TZif file"},
      {"wrong magic", wrong_magic, "its file is not a TZif file"},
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
  const std::vector<test::TzifLeap> leaps = {{78'796'800, 1}};
  // The second file adds transitions and a leap-second record, so cuts also fall inside those
  // tables.
  for (const std::vector<unsigned char>& file :
       {test::tzif_file('2', berlin_tz), test::tzif_zone(casablanca_types, ramadan_2027, "<+01>-1", leaps)}) {
    // Stops one short of the full size, since the whole file is accepted. Even the cut that loses
    // just the final newline has to be refused.
    for (std::size_t size = 0; size < file.size(); ++size) {
      // A copy of exactly that size, so that a read past it is a read past the allocation.
      const std::vector<unsigned char> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_FALSE(failure_of(cut).empty()) << size;
    }
  }
}

}  // namespace
}  // namespace scd
