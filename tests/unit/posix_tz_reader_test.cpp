/*
 * Checks how a rule text becomes a rule record, from the choice of its form to the range check on
 * native times. The form is decided first, on the text alone; a POSIX text is then either turned
 * into a record with names, offset, two dates and a shift, or refused with exit status 2 and a
 * message that says what was expected and, for many faults, where. The quoting of text inside such
 * messages and the fallback to TZ are tested separately. Accepted texts are compared as whole
 * records, so a wrong value in any compared field fails the row.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/simulated_platform.hpp"
#include "test_support.hpp"
#include "tzrule/native/native_rule.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_form.hpp"
#include "tzrule/rule_reading.hpp"

namespace scd {
namespace {

TimeZoneRule parsed(const std::string& text) { return test::rule_of(text); }

// Builds the expected record from values as the reader stores them, not as the string writes them.
// The offset is in seconds east of UTC, so the sign is opposite to the text: CET-1 gives 3600 and
// EST5 gives -18'000. The array parameters accept only literals of three characters and their
// terminator, because the record keeps three bytes of a name: CEST is expected as "CES", <+1030>
// as "+10".
TimeZoneRule posix_rule(const char (&std_name)[4], std::int32_t std_utc_offset, const char (&dst_name)[4],
                        TransitionDate start, TransitionDate end, std::uint16_t shift) {
  return {{std_name[0], std_name[1], std_name[2]},
          std_utc_offset,
          {dst_name[0], dst_name[1], dst_name[2]},
          start,
          end,
          shift};
}

TEST(RuleForm, IsDecidedOnTheWholeText) {
  struct Case {
    const char* text;
    RuleForm form;
  };
  // Rows that differ in one detail mark the borders between the forms. CEST has four letters, so
  // CET-1CEST,60,300 cannot be native and its numbers are days of the year; EST5EDT has the native
  // shape, so the same numbers are taken as month and week. A third number, as in
  // CET-1CEST,60,300,1, makes the list native items again.
  const Case cases[] = {
      {"Europe/Berlin", RuleForm::zone_name},
      {":Europe/Berlin", RuleForm::zone_name},
      {":UTC", RuleForm::zone_name},
      {":X,M3", RuleForm::zone_name},  // the colon decides before any comma
      {"America/Argentina/Buenos_Aires", RuleForm::zone_name},
      {"CET-1CEST,M3.5.0,M10.5.0/3", RuleForm::posix_tz},
      {"CET-1CEST,J60,J300", RuleForm::posix_tz},
      {"CET-1CEST,M", RuleForm::posix_tz},
      {"CET-1CEST,60,300", RuleForm::posix_tz},  // two days of the year after a POSIX zone part
      {"CET-1CEST,60/2,300/-1:30", RuleForm::posix_tz},
      {"CET-1CEST,60,300,1", RuleForm::native},  // native items: refused with their native reading
      {"EST5EDT,60,300", RuleForm::native},      // the native shape wins: month 60 is refused
      {"EST5EDT,60/2,300", RuleForm::posix_tz},  // ... but no native item has a time
      {"EST5EDT,4,1,0,3600,10,-1,0,7200,3600", RuleForm::native},
      {"EST5EDT", RuleForm::native},
      {"UTC", RuleForm::native},
      {"A/B,4", RuleForm::native},  // a comma: not a zone name
      {"EST5EDT, M3.2.0", RuleForm::native},
      {"EST5EDT,", RuleForm::native},
      {"", RuleForm::native},
  };
  for (const Case& c : cases) EXPECT_EQ(text_form_of(c.text).form, c.form) << c.text;
  // The leading colon only marks the text as a zone name and is not part of the name handed on.
  EXPECT_EQ(zone_name_in(":Europe/Berlin"), "Europe/Berlin");
  EXPECT_EQ(zone_name_in("Europe/Berlin"), "Europe/Berlin");
}

TEST(PosixTzReader, FillsTheRule) {
  struct Case {
    const char* text;
    TimeZoneRule expected;
  };
  // Date fields are month, week, weekday and seconds from midnight. Week 5 is stored as -1, the
  // last one in the month, and a date without a time gets 02:00 (7200). A missing daylight offset
  // means one hour ahead of standard time. In IST-1GMT0 the second offset is the lower one, so GMT
  // becomes standard time, the March date written second becomes the start and the October date
  // the end, which keeps the shift positive at 3600.
  const Case cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", posix_rule("CET", 3600, "CES", {3, -1, 0, 7200}, {10, -1, 0, 10800}, 3600)},
      {"EST5EDT,M3.2.0,M11.1.0", posix_rule("EST", -18'000, "EDT", {3, 2, 0, 7200}, {11, 1, 0, 7200}, 3600)},
      {"EST5EDT,M3.2.0/2:00:00,M11.1.0/2:00:00",
       posix_rule("EST", -18'000, "EDT", {3, 2, 0, 7200}, {11, 1, 0, 7200}, 3600)},
      {"NST3:30NDT,M3.2.0,M11.1.0", posix_rule("NST", -12'600, "NDT", {3, 2, 0, 7200}, {11, 1, 0, 7200}, 3600)},
      // Southern hemisphere: the start is late in the year.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", posix_rule("AES", 36'000, "AED", {10, 1, 0, 7200}, {4, 1, 0, 10800}, 3600)},
      // Quoted names, a 30-minute and a two-hour shift, offsets to the second.
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
       posix_rule("+10", 37'800, "+11", {10, 1, 0, 7200}, {4, 1, 0, 7200}, 1800)},
      {"<+00>0<+02>-2,M3.5.0/1,M10.5.0/3", posix_rule("+00", 0, "+02", {3, -1, 0, 3600}, {10, -1, 0, 10800}, 7200)},
      {"<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45",
       posix_rule("+12", 45'900, "+13", {9, -1, 0, 9900}, {4, 1, 0, 13500}, 3600)},
      {"AAA+3:15:30BBB+2:15:30,M2.2.6/23:59:59,M11.4.3/0:00:01",
       posix_rule("AAA", -11'730, "BBB", {2, 2, 6, 86399}, {11, 4, 3, 1}, 3600)},
      // Times outside the day, kept as written.
      {"EET-2EEST,M3.4.4/50,M10.4.4/50", posix_rule("EET", 7200, "EES", {3, 4, 4, 180000}, {10, 4, 4, 180000}, 3600)},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", posix_rule("-02", -7200, "-01", {3, -1, 0, -3600}, {10, -1, 0, 0}, 3600)},
      {"Abc5Def,M5.1.6/-167,M9.5.5/+167:59:59",
       posix_rule("Abc", -18'000, "Def", {5, 1, 6, -601200}, {9, -1, 5, 604799}, 3600)},
      // Negative daylight saving: dates, names and offsets swap.
      {"IST-1GMT0,M10.5.0,M3.5.0/1", posix_rule("GMT", 0, "IST", {3, -1, 0, 3600}, {10, -1, 0, 7200}, 3600)},
      {"WIN2SUM3,M10.1.0/1,M4.1.0/2", posix_rule("SUM", -10'800, "WIN", {4, 1, 0, 7200}, {10, 1, 0, 3600}, 3600)},
      // The largest shift.
      {"LONGNAME0LONGERNAME-9:06:07,M3.5.0,M10.5.0",
       posix_rule("LON", 0, "LON", {3, -1, 0, 7200}, {10, -1, 0, 7200}, 32767)},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

TEST(PosixTzReader, RefusesWhatItCannotFollow) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Positions count characters from 1 and point at the part that was refused: in CET-1CEST,J0 the
  // J is the 11th. A missing part is reported just past the end, so the 16 characters of
  // CET-1CEST,M3.5.0 give position 17. The last row is one second beyond the largest shift
  // accepted above: 9:06:07 is 32'767 seconds, 9:06:08 is 32'768.
  const Case cases[] = {
      {"CET-1CEST,J0,M10.5.0",
       "POSIX rule \"CET-1CEST,J0,M10.5.0\": a Julian date Jn must have n 1 to 365 at position 11"},
      {"CET-1CEST,M3.5.0,J366", "a Julian date Jn must have n 1 to 365 at position 18"},
      {"CET-1CEST,M3.5.0,J", "a Julian date Jn must have n 1 to 365"},
      {"CET-1CEST,M3.5.0,366", "a day of the year n must be 0 to 365 at position 18"},
      {"CET-1CEST,M3.5.0,J300/168", "a transition time must be"},
      {"CET-1CEST,M13.5.0,M10.5.0", "a date must be Mm.w.d with m 1 to 12, w 1 to 5 and d 0 to 6 at position 11"},
      {"CET-1CEST,M0.5.0,M10.5.0", "a date must be Mm.w.d"},
      {"CET-1CEST,M3.6.0,M10.5.0", "a date must be Mm.w.d"},
      {"CET-1CEST,M3.0.0,M10.5.0", "a date must be Mm.w.d"},
      {"CET-1CEST,M3.5.7,M10.5.0", "a date must be Mm.w.d"},
      {"CET-1CEST,M3.5,M10.5.0", "a date must be Mm.w.d"},
      {"CET-1CEST,M3.5.0/168,M10.5.0", "a transition time must be [+|-]hh[:mm[:ss]] with hh 0 to 167 at position 18"},
      {"CET-1CEST,M3.5.0/1:60,M10.5.0", "a transition time must be"},
      {"CET-1CEST,M3.5.0/2:00:60,M10.5.0", "a transition time must be"},
      {"CET-1CEST,M3.5.0/99999999999999999999,M10.5.0", "a transition time must be"},
      {"CET-1CEST,M3.5.0/,M10.5.0", "a transition time must be"},
      {"CET-25CEST,M3.5.0,M10.5.0", "an offset must be [+|-]hh[:mm[:ss]] with hh 0 to 24 at position 4"},
      {"CET-1CEST99,M3.5.0,M10.5.0", "an offset must be"},
      {"CETCEST,M3.5.0,M10.5.0", "an offset must be"},
      {"CE-1CEST,M3.5.0,M10.5.0", "the standard-time name must be three or more letters, or <...> at position 1"},
      {"<AB>0<CDE>,M3.5.0,M10.5.0", "the standard-time name must be"},
      {"<ABC0<CDE>,M3.5.0,M10.5.0", "the standard-time name must be"},
      {"CET-1CE,M3.5.0,M10.5.0", "the daylight-saving name must be three or more letters, or <...> at position 6"},
      {"CET-1,M3.5.0,M10.5.0", "the daylight-saving name must be"},
      {"CET-1CEST,M3.5.0", "the two transitions must be separated by a comma at position 17"},
      {"CET-1CEST,M3.5.0,M10.5.0,X", "unexpected text after the second transition at position 25"},
      {"CET-1CEST,M3.5.0,M10.5.0x", "unexpected text after the second transition"},
      {"AAA0BBB0,M3.5.0,M10.5.0", "keeps no daylight-saving time"},
      {"AAA0BBB-10,M3.5.0,M10.5.0", "the daylight-saving shift is more than 32767 seconds"},
      {"LONGNAME0LONGERNAME-9:06:08,M3.5.0,M10.5.0", "the daylight-saving shift is more than 32767 seconds"},
  };
  for (const Case& c : cases) {
    const auto end = test::end_of([&] { parsed(c.text); });
    // Stops the test if the text was accepted, since the lines below dereference the captured end.
    ASSERT_TRUE(end) << c.text;
    EXPECT_EQ(end->exit_status(), 2) << c.text;
    // Searches for a part of the message, because most rows give only the wording that matters and
    // leave out the quoted rule before it.
    EXPECT_NE(std::string(end->message()).find(c.message), std::string::npos) << c.text << "\n" << end->message();
  }
}

// A quoted text in a message: each unprintable byte, quote and backslash as
// \xNN, and a long text cut with "..." so that the quote stays under 96.
TEST(QuoteForMessage, EscapesAndCuts) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  // At most 88 characters of quoted text are kept before the dots: 88 letters pass whole, 89 are
  // cut. With "..." and a terminator that makes 92, which fits the 96-byte buffer.
  const Case cases[] = {
      {"CET-1CEST", "CET-1CEST"},
      {"A\"B\\C\x1b\n", "A\\x22B\\x5cC\\x1b\\x0a"},
      {std::string(88, 'x'), std::string(88, 'x')},
      {std::string(89, 'x'), std::string(88, 'x') + "..."},
      {std::string(200, 'x'), std::string(88, 'x') + "..."},
      {std::string(30, '\x7f'),
       [] {
         // The limit counts escaped characters, not input bytes: each \x7f takes four, so 22 of
         // the 30 bytes fill the 88.
         std::string escaped;
         for (int i = 0; i < 22; ++i) escaped += "\\x7f";
         return escaped + "...";
       }()},
  };
  for (const Case& c : cases) {
    char buffer[96];
    EXPECT_EQ(quote_for_message(c.text, buffer), c.quoted) << c.text;
  }
}

TEST(PosixTzReader, TzHoldsTheStringWhenTheParameterIsEmpty) {
  SimulatedPlatform platform;
  platform.set_environment("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
  // The empty first argument is what sends the reader to TZ; the expected record is the one the
  // same string gives as a parameter.
  EXPECT_EQ(test::rule_of("", platform), posix_rule("CET", 3600, "CES", {3, -1, 0, 7200}, {10, -1, 0, 10800}, 3600));
}

// A POSIX time reaches a week either side (the grammar keeps it within
// 167:59:59, as FillsTheRule shows); a native one stays within the day.
TEST(NativeRanges, TimesStayWithinTheDay) {
  struct Case {
    std::int32_t time;
    bool accepted;
  };
  const Case cases[] = {{0, true}, {86'399, true}, {-1, false}, {86'400, false}};
  for (const Case& c : cases) {
    // Changes one side at a time and leaves the other at its valid default, so a refusal can come
    // only from the changed time and must name that field, START_TIME or END_TIME.
    for (bool at_start : {true, false}) {
      TimeZoneRule rule = default_time_zone_rule;
      (at_start ? rule.start.time : rule.end.time) = c.time;
      const RuleFailure failure = check_native_ranges(rule);
      // A failure converts to true when something was refused, hence the negation: 86'399
      // (23:59:59) must leave it empty, 86'400 must not.
      EXPECT_EQ(!failure, c.accepted) << c.time;
      if (failure) {
        EXPECT_NE(std::string(failure.reason.data()).find(at_start ? "START_TIME" : "END_TIME"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace scd
