#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "daemon/step_record.hpp"
#include "platform/atomic_file.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

const MadeStep fall_back{Transition::end, test::at(2026, 10, 25, 3, 0, 0).seconds};

TEST(StepRecord, WrittenAndReadBack) {
  const TimeZoneRule berlin = test::rule_of("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::string text = step_record_text(berlin, fall_back);
  EXPECT_EQ(text,
            "seasonal-clock-daemon step record 1\n"
            "rule 3,-1,0,7200,10,-1,0,10800,3600\n"
            "made end 2026-10-25 03:00:00\n");
  const RecordReading reading = read_step_record(text, berlin);
  EXPECT_EQ(reading.kind, RecordReading::Kind::valid);
  EXPECT_EQ(reading.step, fall_back);
}

// Anything but a whole record of this rule is never trusted: cut at any
// byte, changed, or with more after it, it is malformed; of another rule
// (a changed item, even one that only the cycle reads), it is foreign.
TEST(StepRecord, TruncatedMalformedAndForeignRecords) {
  const TimeZoneRule berlin = test::rule_of("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::string whole = step_record_text(berlin, fall_back);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    EXPECT_EQ(read_step_record(whole.substr(0, length), berlin).kind, RecordReading::Kind::malformed) << length;
  }
  const std::string malformed[] = {
      whole + "\n",
      whole + "made end 2026-10-25 03:00:00\n",
      "seasonal-clock-daemon step record 2\nrule 3,-1,0,7200,10,-1,0,10800,3600\nmade end 2026-10-25 03:00:00\n",
      "seasonal-clock-daemon step record 1\nrule 3,-1,0,7200,10,-1,0,10800,3600\nmade stop 2026-10-25 03:00:00\n",
      "seasonal-clock-daemon step record 1\nrule 3,-1,0,7200,10,-1,0,10800,3600\nmade end 2026-02-30 03:00:00\n",
      "seasonal-clock-daemon step record 1\nrule 3,-1,0,7200,10,-1,0,10800,3600\nmade end 2026-10-25 24:00:00\n",
      "seasonal-clock-daemon step record 1\nrule 3,-1,0,7200,10,-1,0,10800,3600\nmade end +026-10-25 03:00:00\n",
      "seasonal-clock-daemon step record 1\r\nrule 3,-1,0,7200,10,-1,0,10800,3600\nmade end 2026-10-25 03:00:00\n",
      "\x7f" "ELF garbage",
  };
  for (const std::string& text : malformed) {
    EXPECT_EQ(read_step_record(text, berlin).kind, RecordReading::Kind::malformed) << text;
  }
  for (const char* other : {"CET-1CEST,M3.5.0,M10.5.0/2", "EST5EDT,3,-1,0,7200,10,-1,0,10800,1800", ""}) {
    EXPECT_EQ(read_step_record(whole, test::rule_of(other)).kind, RecordReading::Kind::foreign) << other;
  }
  // The names and the offset do not move the clock: a record stays this rule's.
  EXPECT_EQ(read_step_record(whole, test::rule_of("MEZ-1MES,M3.5.0,M10.5.0/3")).kind, RecordReading::Kind::valid);
}

// A zone's record names its listed changes: how many and their digest; a
// zone with no yearly rule after them has "-" for the nine items.
TimeZoneRule zone_rule(std::uint32_t count, std::uint64_t digest, bool yearly) {
  TimeZoneRule rule = test::rule_of("CET-1CEST,M3.5.0,M10.5.0/3");
  rule.form = RuleForm::zone_name;
  rule.listed.changes = {{test::at(2027, 3, 28, 2, 0, 0).seconds, 3600}};
  rule.listed.count = count;
  rule.listed.digest = digest;
  rule.listed.yearly_rule_follows = yearly;
  return rule;
}

TEST(StepRecord, AZonesRecordNamesItsListedChanges) {
  struct Case {
    TimeZoneRule rule;
    const char* rule_line;
  };
  const Case cases[] = {
      {zone_rule(143, 0x9f2c3d4e5a6b7c80, true), "rule 3,-1,0,7200,10,-1,0,10800,3600 listed 143 9f2c3d4e5a6b7c80\n"},
      {zone_rule(196, 0x0000000000abcdef, false), "rule - listed 196 0000000000abcdef\n"},
  };
  for (const Case& c : cases) {
    const std::string text = step_record_text(c.rule, fall_back);
    EXPECT_EQ(text, std::string("seasonal-clock-daemon step record 1\n") + c.rule_line + "made end 2026-10-25 03:00:00\n");
    const RecordReading reading = read_step_record(text, c.rule);
    EXPECT_EQ(reading.kind, RecordReading::Kind::valid) << c.rule_line;
    EXPECT_EQ(reading.step, fall_back) << c.rule_line;
  }
}

// A record of the same zone whose file lists other changes (a new tz
// database), or of the same items without them, is foreign; a rule line
// outside its grammar is malformed.
TEST(StepRecord, AZonesRecordIsItsOwnOnlyWithTheSameListedChanges) {
  const TimeZoneRule zone = zone_rule(143, 0x9f2c3d4e5a6b7c80, true);
  const std::string whole = step_record_text(zone, fall_back);
  const TimeZoneRule others[] = {
      zone_rule(143, 0x9f2c3d4e5a6b7c81, true),
      zone_rule(144, 0x9f2c3d4e5a6b7c80, true),
      zone_rule(143, 0x9f2c3d4e5a6b7c80, false),
      test::rule_of("CET-1CEST,M3.5.0,M10.5.0/3"),
  };
  for (const TimeZoneRule& other : others) {
    EXPECT_EQ(read_step_record(whole, other).kind, RecordReading::Kind::foreign) << step_record_text(other, fall_back);
    EXPECT_EQ(read_step_record(step_record_text(other, fall_back), zone).kind, RecordReading::Kind::foreign)
        << step_record_text(other, fall_back);
  }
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
    const std::string text = std::string("seasonal-clock-daemon step record 1\n") + line + "made end 2026-10-25 03:00:00\n";
    EXPECT_EQ(read_step_record(text, zone).kind, RecordReading::Kind::malformed) << line;
  }
}

// The replacement on a real directory: stopped after any of its points, as a
// crash there would stop it, the file holds the old record or the new one,
// never a mixture or nothing.
class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/scd-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    fd_ = open(pattern, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    close(fd_);
    std::filesystem::remove_all(directory_);
  }
  std::string read(const char* name) const {
    std::string content;
    EXPECT_EQ(read_small_file(fd_, name, 4096, content), 0);
    return content;
  }
  std::filesystem::path directory_;
  int fd_ = -1;
};

TEST_F(AtomicFile, ACrashAtAnyPointLeavesTheOldOrTheNewRecord) {
  struct Stop {};
  const std::string old_text = "old record\n";
  const std::string new_text = "new record, longer than the old one\n";
  const AtomicWriteStep steps[] = {AtomicWriteStep::created, AtomicWriteStep::written, AtomicWriteStep::synced,
                                   AtomicWriteStep::renamed, AtomicWriteStep::directory_synced};
  for (const AtomicWriteStep crash_after : steps) {
    ASSERT_EQ(replace_file_atomically(fd_, "record", old_text), 0);
    EXPECT_THROW(replace_file_atomically(fd_, "record", new_text,
                                         [&](AtomicWriteStep step) {
                                           if (step == crash_after) throw Stop{};
                                         }),
                 Stop);
    const bool renamed = crash_after == AtomicWriteStep::renamed || crash_after == AtomicWriteStep::directory_synced;
    EXPECT_EQ(read("record"), renamed ? new_text : old_text) << static_cast<int>(crash_after);
    // The next replacement starts over whatever the crash left behind.
    ASSERT_EQ(replace_file_atomically(fd_, "record", new_text), 0);
    EXPECT_EQ(read("record"), new_text);
    EXPECT_FALSE(std::filesystem::exists(directory_ / "record.new"));
  }
}

TEST_F(AtomicFile, ReadsRefuseLinksLargeFilesAndNonFiles) {
  std::string content;
  EXPECT_EQ(read_small_file(fd_, "absent", 4096, content), ENOENT);
  std::ofstream(directory_ / "big") << std::string(5000, 'x');
  EXPECT_EQ(read_small_file(fd_, "big", 4096, content), EFBIG);
  std::filesystem::create_symlink(directory_ / "big", directory_ / "link");
  EXPECT_EQ(read_small_file(fd_, "link", 4096, content), ELOOP);
  std::filesystem::create_directory(directory_ / "folder");
  EXPECT_EQ(read_small_file(fd_, "folder", 4096, content), EINVAL);
}

}  // namespace
}  // namespace scd
