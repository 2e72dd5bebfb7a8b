/*
 * Checks the text record of a clock step, from its wording to its replacement on disk. Records are
 * written for a rule and read back against the same or another rule, which sorts them into valid,
 * foreign and malformed. The offsets kept in records are then compared to tell whether the clock
 * moved by the step's shift. The last tests use a fixture with a temporary directory, where a
 * replacement is stopped after a chosen point and small files are read under a size limit. The
 * sample records and the expected header and rule line are shared by most of the tests.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/atomic_file.hpp"
#include "step/step_record.hpp"
#include "step/step_under_way.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

// The instant is what the clock reads just before the step, 03:00, and the shift of -3600 takes it
// back to 02:00.
const TransitionAt fall_back{Transition::end, test::at(2026, 10, 25, 3, 0, 0).seconds, -3600};
const StepRecord made{StepRecord::Phase::made, fall_back, {}, {}};
const StepRecord under_way{
    StepRecord::Phase::under_way, fall_back, "5f0f1f5e-6d3c-4be1-9a52-0d7bb0e4c3a1", {63'926'909'999, 873'000'000}};
// This text and the rule line below say the same: week 5 of M3.5.0 becomes -1, the last one, the
// time left out becomes 7200, "/3" becomes 10800, and the shift is 3600.
const char* const berlin_text = "CET-1CEST,M3.5.0,M10.5.0/3";
const std::string header = "seasonal-clock-daemon step record 2\n";
const std::string berlin_line = "rule 3,-1,0,7200,10,-1,0,10800,3600\n";

TEST(StepRecord, BothPhasesWrittenAndReadBack) {
  const TimeZoneRule berlin = test::rule_of(berlin_text);
  struct Case {
    StepRecord record;
    const char* step_line;
  };
  // An empty boot id is written as "-", so that the field is never blank, and reads back as empty.
  // Seconds -12 with nanoseconds -250000000 give -12.250000000.
  const Case cases[] = {
      {made, "made end 2026-10-25 03:00:00 shift -3600\n"},
      {under_way,
       "under way end 2026-10-25 03:00:00 shift -3600 boot 5f0f1f5e-6d3c-4be1-9a52-0d7bb0e4c3a1 offset "
       "63926909999.873000000\n"},
      {{StepRecord::Phase::under_way,
        {Transition::start, test::at(2027, 3, 28, 2, 0, 0).seconds, 3600},
        "",
        {-12, -250'000'000}},
       "under way start 2027-03-28 02:00:00 shift 3600 boot - offset -12.250000000\n"},
  };
  for (const Case& c : cases) {
    const std::string text = step_record_text(schedule_of(berlin), c.record);
    EXPECT_EQ(text, header + berlin_line + c.step_line);
    const RecordReading reading = read_step_record(text, schedule_of(berlin));
    EXPECT_EQ(reading.kind, RecordReading::Kind::valid) << c.step_line;
    EXPECT_EQ(reading.record, c.record) << c.step_line;
    EXPECT_EQ(reading.rule_line, berlin_line);
  }
}

// A reading the record counts the rule's transitions from ends its rule
// line; the rule is the same with it or without it.
TEST(StepRecord, TheRuleLineMayNameWhenTheRecordCountsFrom) {
  const TransitionSchedule berlin = test::schedule_read(berlin_text);
  const std::int64_t since = test::at(2027, 4, 10, 12, 0, 0).seconds;
  // This form takes the rule line ready made and puts the reading before its newline.
  const std::string text = step_record_text(step_rule_line(berlin), made, since);
  EXPECT_EQ(text, header + "rule 3,-1,0,7200,10,-1,0,10800,3600 since 2027-04-10 12:00:00\n" +
                      "made end 2026-10-25 03:00:00 shift -3600\n");
  const RecordReading reading = read_step_record(text, berlin);
  EXPECT_EQ(reading.kind, RecordReading::Kind::valid);
  EXPECT_EQ(reading.since, since);
  // The line handed back is without the "since" part, so it can be compared with a line written
  // without one.
  EXPECT_EQ(reading.rule_line, berlin_line);
  EXPECT_EQ(read_step_record(step_record_text(berlin, made), berlin).since, std::nullopt);
  // The reading does not soften the comparison of rules: an end at 02:00 instead of 03:00 still
  // makes the record foreign.
  EXPECT_EQ(read_step_record(text, test::schedule_read("CET-1CEST,M3.5.0,M10.5.0/2")).kind,
            RecordReading::Kind::foreign);
  const std::string step_line = "made end 2026-10-25 03:00:00 shift -3600\n";
  // The form is exact: a reading must follow the word, with its seconds, one blank before "since"
  // and none at the end, and the items cannot be left out.
  for (const std::string& rule_line : {
           std::string("rule 3,-1,0,7200,10,-1,0,10800,3600 since\n"),
           std::string("rule 3,-1,0,7200,10,-1,0,10800,3600 since 2026-08-26 10:00\n"),
           std::string("rule 3,-1,0,7200,10,-1,0,10800,3600 since 2026-08-26 10:00:00 \n"),
           std::string("rule 3,-1,0,7200,10,-1,0,10800,3600  since 2026-08-26 10:00:00\n"),
           std::string("rule since 2026-08-26 10:00:00\n"),
       }) {
    EXPECT_EQ(read_step_record(header + rule_line + step_line, berlin).kind, RecordReading::Kind::malformed)
        << rule_line;
  }
  EXPECT_EQ(read_step_record("seasonal-clock-daemon step record 1\nrule 3,-1,0,7200,10,-1,0,10800,3600 since "
                             "2026-08-26 10:00:00\nmade end 2026-10-25 03:00:00\n",
                             berlin)
                .kind,
            RecordReading::Kind::malformed)
      << "not in the first format";
}

// One sign for both parts, whichever way the two parts came.
TEST(StepRecord, AnOffsetIsWrittenWithOneSign) {
  const TimeZoneRule berlin = test::rule_of(berlin_text);
  struct Case {
    ClockOffset offset;
    const char* text;
    ClockOffset read;
  };
  // The parts are summed before writing: 5 s less 1 ns is 4.999999999. For -0.000000001 the
  // seconds read back as 0, which cannot hold a sign, so the nanoseconds carry it as -1.
  const Case cases[] = {
      {{5, -1}, "4.999999999", {4, 999'999'999}},
      {{-1, 999'999'999}, "-0.000000001", {0, -1}},
      {{0, 0}, "0.000000000", {0, 0}},
      {{-63'926'909'999, -5}, "-63926909999.000000005", {-63'926'909'999, -5}},
  };
  for (const Case& c : cases) {
    StepRecord record = under_way;
    record.offset = c.offset;
    const std::string text = step_record_text(schedule_of(berlin), record);
    // Searching with the word before and the newline after makes the whole number match, not a
    // part of a longer one.
    EXPECT_NE(text.find(std::string(" offset ") + c.text + "\n"), std::string::npos) << text;
    EXPECT_EQ(read_step_record(text, schedule_of(berlin)).record.offset, c.read) << c.text;
  }
}

// A record of format 1 (no shift, made only) still reads, as made.
TEST(StepRecord, AFormatOneRecordReadsAsMade) {
  const TimeZoneRule berlin = test::rule_of(berlin_text);
  const std::string old = "seasonal-clock-daemon step record 1\n" + berlin_line + "made end 2026-10-25 03:00:00\n";
  const RecordReading reading = read_step_record(old, schedule_of(berlin));
  EXPECT_EQ(reading.kind, RecordReading::Kind::valid);
  // The first format has no shift to read, so the record holds 0 there and is not equal to the
  // same step read from the second format.
  EXPECT_EQ(reading.record, (StepRecord{StepRecord::Phase::made, {Transition::end, fall_back.instant, 0}, {}, {}}));
  EXPECT_EQ(read_step_record(old, test::schedule_read("CET-1CEST,M3.5.0,M10.5.0/2")).kind,
            RecordReading::Kind::foreign);
}

// Anything but a whole record is never trusted: cut at any byte, changed, or
// with more after it, it is malformed; of another rule (a changed item, even
// one that only the cycle reads), it is foreign, and keeps its step.
TEST(StepRecord, TruncatedMalformedAndForeignRecords) {
  const TimeZoneRule berlin = test::rule_of(berlin_text);
  for (const StepRecord& record : {made, under_way}) {
    const std::string whole = step_record_text(schedule_of(berlin), record);
    // The cuts run from an empty text to one that lacks just the final newline, so the newline is
    // what proves the last line complete.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      EXPECT_EQ(read_step_record(whole.substr(0, length), schedule_of(berlin)).kind, RecordReading::Kind::malformed)
          << length;
    }
    EXPECT_EQ(read_step_record(whole + "\n", schedule_of(berlin)).kind, RecordReading::Kind::malformed);
    // The first differs in the end time alone and the second in the shift alone. A foreign record
    // still hands over its step and its rule line, so a caller can tell which rule it was made
    // for.
    for (const char* other : {"CET-1CEST,M3.5.0,M10.5.0/2", "EST5EDT,3,-1,0,7200,10,-1,0,10800,1800", ""}) {
      const RecordReading reading = read_step_record(whole, test::schedule_read(other));
      EXPECT_EQ(reading.kind, RecordReading::Kind::foreign) << other;
      EXPECT_EQ(reading.record, record) << other;
      EXPECT_EQ(reading.rule_line, berlin_line) << other;
    }
    // The names and the offset do not move the clock: a record stays this rule's.
    EXPECT_EQ(read_step_record(whole, test::schedule_read("MEZ-1MES,M3.5.0,M10.5.0/3")).kind,
              RecordReading::Kind::valid);
  }
  const std::string format_1 = "seasonal-clock-daemon step record 1\n" + berlin_line;
  const std::string format_2 = header + berlin_line;
  // Each text breaks one part of the grammar: the number of lines, the format number, the phase,
  // the date and time, the shift, the boot id or the offset. The shift 2147483648 is one more than
  // 32 bits with a sign can hold, a boot id of 65 characters is too long, and an offset needs a
  // digit before the point and exactly nine after it. The first format accepts neither a shift nor
  // a step under way.
  const std::string malformed[] = {
      format_2 + "made end 2026-10-25 03:00:00 shift -3600\nmade end 2026-10-25 03:00:00 shift -3600\n",
      "seasonal-clock-daemon step record 3\n" + berlin_line + "made end 2026-10-25 03:00:00 shift -3600\n",
      format_2 + "made stop 2026-10-25 03:00:00 shift -3600\n",
      format_2 + "made end 2026-02-30 03:00:00 shift -3600\n",
      format_2 + "made end 2026-10-25 24:00:00 shift -3600\n",
      format_2 + "made end +026-10-25 03:00:00 shift -3600\n",
      format_2 + "made end 2026-10-25 03:00:00\n",
      format_2 + "made end 2026-10-25 03:00:00 shift\n",
      format_2 + "made end 2026-10-25 03:00:00 shift --3600\n",
      format_2 + "made end 2026-10-25 03:00:00 shift 2147483648\n",
      format_2 + "made end 2026-10-25 03:00:00 shift -3600 boot - offset 1.000000000\n",
      format_2 + "under way end 2026-10-25 03:00:00 shift -3600\n",
      format_2 + "under way end 2026-10-25 03:00:00 shift -3600 boot  offset 1.000000000\n",
      format_2 + "under way end 2026-10-25 03:00:00 shift -3600 boot a_b offset 1.000000000\n",
      format_2 + "under way end 2026-10-25 03:00:00 shift -3600 boot " + std::string(65, 'a') + " offset 1.000000000\n",
      format_2 + "under way end 2026-10-25 03:00:00 shift -3600 boot a offset 1.00000000\n",
      format_2 + "under way end 2026-10-25 03:00:00 shift -3600 boot a offset 1.0000000000\n",
      format_2 + "under way end 2026-10-25 03:00:00 shift -3600 boot a offset .000000000\n",
      format_2 + "under way end 2026-10-25 03:00:00 shift -3600 boot a offset 1\n",
      format_2 + "under way end 2026-10-25 03:00:00 shift -3600 boot a offset 1.000000000 \n",
      format_1 + "made end 2026-10-25 03:00:00 shift -3600\n",
      format_1 + "under way end 2026-10-25 03:00:00 boot a offset 1.000000000\n",
      "seasonal-clock-daemon step record 2\r\n" + berlin_line + "made end 2026-10-25 03:00:00 shift -3600\n",
      "\x7f"
      "ELF garbage",
  };
  for (const std::string& text : malformed) {
    EXPECT_EQ(read_step_record(text, schedule_of(berlin)).kind, RecordReading::Kind::malformed) << text;
  }
}

// A zone's record names its listed changes: how many and their digest; a
// zone with no yearly rule after them has "-" for the nine items.
TransitionSchedule zone_rule(std::uint32_t count, std::uint64_t digest, bool yearly) {
  // Count and digest are set by hand and need not fit the single change in the list. The record is
  // written and compared by these two values, so a test can vary one of them alone.
  TransitionSchedule schedule = test::schedule_read(berlin_text);
  schedule.listed.changes = {{test::at(2027, 3, 28, 2, 0, 0).seconds, 3600}};
  schedule.listed.count = count;
  schedule.listed.digest = digest;
  if (!yearly) schedule.yearly.reset();
  return schedule;
}

TEST(StepRecord, AZonesRecordNamesItsListedChanges) {
  struct Case {
    TransitionSchedule rule;
    const char* rule_line;
  };
  // The digest takes 16 lowercase hexadecimal digits with its leading zeros kept, so 0xabcdef
  // becomes 0000000000abcdef.
  const Case cases[] = {
      {zone_rule(143, 0x9f2c3d4e5a6b7c80, true), "rule 3,-1,0,7200,10,-1,0,10800,3600 listed 143 9f2c3d4e5a6b7c80\n"},
      {zone_rule(196, 0x0000000000abcdef, false), "rule - listed 196 0000000000abcdef\n"},
  };
  for (const Case& c : cases) {
    const std::string text = step_record_text(c.rule, made);
    EXPECT_EQ(text, header + c.rule_line + "made end 2026-10-25 03:00:00 shift -3600\n");
    const RecordReading reading = read_step_record(text, c.rule);
    EXPECT_EQ(reading.kind, RecordReading::Kind::valid) << c.rule_line;
    EXPECT_EQ(reading.record, made) << c.rule_line;
  }
}

// A day of the year counted from 0 is 1 January at a time that many days
// later: the rule of the same instants, and another rule than 1 January's.
TEST(StepRecord, ARuleOfDaysOfTheYearIsTold) {
  const TimeZoneRule days = test::rule_of("CET-1CEST,59,300");
  const std::string text = step_record_text(schedule_of(days), made);
  // Day 59 at the default 02:00 is 59 * 86400 + 7200 = 5104800 seconds after the start of 1
  // January, and day 300 is 300 * 86400 + 7200 = 25927200. A time item in a record can therefore
  // be far longer than a day.
  EXPECT_EQ(text, header + "rule 1,0,1,5104800,1,0,1,25927200,3600\n" + "made end 2026-10-25 03:00:00 shift -3600\n");
  EXPECT_EQ(read_step_record(text, schedule_of(days)).kind, RecordReading::Kind::valid);
  // J1 is 1 January itself, so the time items must tell the two rules apart.
  EXPECT_NE(read_step_record(text, test::schedule_read("CET-1CEST,J1,J1/3")).kind, RecordReading::Kind::valid);
}

// A record of the same zone whose file lists other changes (a new tz
// database), or of the same items without them, is foreign; a rule line
// outside its grammar is malformed.
TEST(StepRecord, AZonesRecordIsItsOwnOnlyWithTheSameListedChanges) {
  const TransitionSchedule zone = zone_rule(143, 0x9f2c3d4e5a6b7c80, true);
  const std::string whole = step_record_text(zone, made);
  // Each differs from the zone in one respect: the last digit of the digest, the count, the yearly
  // rule missing, or no listed changes.
  const TransitionSchedule others[] = {
      zone_rule(143, 0x9f2c3d4e5a6b7c81, true),
      zone_rule(144, 0x9f2c3d4e5a6b7c80, true),
      zone_rule(143, 0x9f2c3d4e5a6b7c80, false),
      test::schedule_read(berlin_text),
  };
  for (const TransitionSchedule& other : others) {
    EXPECT_EQ(read_step_record(whole, other).kind, RecordReading::Kind::foreign) << step_record_text(other, made);
    // The same pair is compared the other way round, as a record without listed changes must not
    // pass for the zone's either.
    EXPECT_EQ(read_step_record(step_record_text(other, made), zone).kind, RecordReading::Kind::foreign)
        << step_record_text(other, made);
  }
  // The nine items, the word "listed", the count and the 16 digits must all be there in that form.
  // Eight or ten items, 15 or 17 digits, uppercase digits, a negative or missing count and a stray
  // blank are each refused, even though the zone read against does have listed changes.
  const char* const malformed_rule_lines[] = {
      "rule \n",
      "rule 3,-1,0,7200,10,-1,0,10800\n",
      "rule 3,-1,0,7200,10,-1,0,10800,3600,1\n",
      "rule 3,-1,0,7200,10,--1,0,10800,3600\n",
      "rule 3,-1,0,7200,10,-1,0,10800,3600 \n",
      "rule 3,-1,0,7200,10,-1,0,10800,3600 listed 143\n",
      "rule 3,-1,0,7200,10,-1,0,10800,3600 listed 143 9f2c3d4e5a6b7c8\n",
      "rule 3,-1,0,7200,10,-1,0,10800,3600 listed 143 9f2c3d4e5a6b7c800\n",
      "rule 3,-1,0,7200,10,-1,0,10800,3600 listed 143 9F2C3D4E5A6B7C80\n",
      "rule 3,-1,0,7200,10,-1,0,10800,3600 listed  9f2c3d4e5a6b7c80\n",
      "rule 3,-1,0,7200,10,-1,0,10800,3600 listed -1 9f2c3d4e5a6b7c80\n",
      "rule -- listed 196 0000000000abcdef\n",
      "rule - 196 0000000000abcdef\n",
      "rule x\n",
  };
  for (const char* line : malformed_rule_lines) {
    const std::string text = header + line + "made end 2026-10-25 03:00:00 shift -3600\n";
    EXPECT_EQ(read_step_record(text, zone).kind, RecordReading::Kind::malformed) << line;
  }
}

// Two offsets of one boot tell how the clock was set between them: by the
// step's shift, not at all, or otherwise, each within 0.1 s.
TEST(StepRecord, TwoOffsetsTellWhetherTheStepWasMade) {
  const ClockOffset before{63'926'909'999, 873'000'000};
  struct Case {
    ClockOffset now;
    std::int32_t shift;
    ClockSince since;
  };
  // The difference of the offsets is held against the shift and against zero. From 63926909999.873
  // a shift of -3600 leads to 63926906399.873; .973 is exactly 0.1 s off and still counts, one
  // nanosecond more does not. The parts may differ in sign: 63926910000 s less 27000000 ns is .973
  // again, so unmoved. The last case lies about 127.9 billion seconds away, more than 64 bits can
  // hold in nanoseconds.
  const Case cases[] = {
      {{63'926'906'399, 873'000'000}, -3600, ClockSince::moved_by_shift},
      {{63'926'906'399, 973'000'000}, -3600, ClockSince::moved_by_shift},
      {{63'926'906'399, 773'000'000}, -3600, ClockSince::moved_by_shift},
      {{63'926'906'399, 973'000'001}, -3600, ClockSince::set_otherwise},
      {{63'926'913'599, 873'000'000}, 3600, ClockSince::moved_by_shift},
      {{63'926'913'599, 873'000'000}, -3600, ClockSince::set_otherwise},
      {{63'926'909'999, 873'000'000}, -3600, ClockSince::unmoved},
      {{63'926'910'000, -27'000'000}, -3600, ClockSince::unmoved},
      {{63'926'909'999, 772'999'999}, -3600, ClockSince::set_otherwise},
      {{63'926'909'996, 873'000'000}, -3600, ClockSince::set_otherwise},
      {{63'926'909'999 - 183'598, 873'000'000}, -183'598, ClockSince::moved_by_shift},
      {{-63'926'909'999, 0}, -3600, ClockSince::set_otherwise},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clock_since(before, c.now, c.shift), c.since)
        << c.now.seconds << "." << c.now.nanoseconds << " " << c.shift;
  }
}

// The replacement on a real directory: stopped after any of its points, as a
// crash there would stop it, the file holds the old record or the new one,
// never a mixture or nothing.
class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/scd-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    // The functions under test take a directory descriptor and a name within it, so the descriptor
    // must stay open until TearDown.
    fd_ = open(pattern, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    close(fd_);
    std::filesystem::remove_all(directory_);
  }
  std::string read(const char* name) const {
    std::string content;
    // A failed read is noted without ending the test, and the content is returned as it then
    // stands.
    EXPECT_EQ(read_small_file(fd_, name, 4096, content), 0);
    return content;
  }
  std::filesystem::path directory_;
  int fd_ = -1;
};

TEST_F(AtomicFile, ACrashAtAnyPointLeavesTheOldOrTheNewRecord) {
  // A type of its own lets the expectation below tell the planned stop from another exception.
  struct Stop {};
  const std::string old_text = "old record\n";
  const std::string new_text = "new record, longer than the old one\n";
  const AtomicWriteStep steps[] = {AtomicWriteStep::created, AtomicWriteStep::written, AtomicWriteStep::synced,
                                   AtomicWriteStep::renamed, AtomicWriteStep::directory_synced};
  for (const AtomicWriteStep crash_after : steps) {
    // Each round ends with the new text in place, so the old one is put back first.
    ASSERT_EQ(replace_file_atomically(fd_, "record", old_text), 0);
    EXPECT_THROW(replace_file_atomically(fd_, "record", new_text,
                                         [&](AtomicWriteStep step) {
                                           // The callback hears of each point once it is passed.
                                           // Throwing there leaves the later steps undone.
                                           if (step == crash_after) throw Stop{};
                                         }),
                 Stop);
    // The rename is the turning point: before it the name still leads to the old file, from it on
    // to the new one. Syncing the directory afterwards does not change what a reader sees.
    const bool renamed = crash_after == AtomicWriteStep::renamed || crash_after == AtomicWriteStep::directory_synced;
    EXPECT_EQ(read("record"), renamed ? new_text : old_text) << static_cast<int>(crash_after);
    // The next replacement starts over whatever the crash left behind.
    ASSERT_EQ(replace_file_atomically(fd_, "record", new_text), 0);
    EXPECT_EQ(read("record"), new_text);
    // The new text is written under this second name first, and a completed replacement leaves no
    // such file behind.
    EXPECT_FALSE(std::filesystem::exists(directory_ / "record.new"));
  }
}

TEST_F(AtomicFile, ReadsRefuseLinksLargeFilesAndNonFiles) {
  std::string content;
  EXPECT_EQ(read_small_file(fd_, "absent", 4096, content), ENOENT);
  // The unnamed stream closes at the end of the statement, so all 5000 bytes are in the file
  // before it is read with a limit of 4096.
  std::ofstream(directory_ / "big") << std::string(5000, 'x');
  EXPECT_EQ(read_small_file(fd_, "big", 4096, content), EFBIG);
  std::filesystem::create_symlink(directory_ / "big", directory_ / "link");
  // The link leads to the big file, so ELOOP instead of EFBIG shows that it was refused without
  // being followed.
  EXPECT_EQ(read_small_file(fd_, "link", 4096, content), ELOOP);
  std::filesystem::create_directory(directory_ / "folder");
  EXPECT_EQ(read_small_file(fd_, "folder", 4096, content), EINVAL);
}

}  // namespace
}  // namespace scd
