#include <gtest/gtest.h>

#include <string>

#include "daemon/rule_file.hpp"

namespace scd {
namespace {

// As systemd's EnvironmentFile= reads the rule file: each case's text, and
// the value of TZ it gives ("<none>" when it sets none).
TEST(ReadEnvironmentFile, ReadsAssignmentsAsTheUnitPassesThem) {
  struct Case {
    const char* text;
    const char* tz;
  };
  const Case cases[] = {
      {"TZ=Europe/Berlin\n", "Europe/Berlin"},
      {"TZ=Europe/Berlin", "Europe/Berlin"},  // no line end
      {"# TZ=Europe/Berlin\n", "<none>"},
      {"; TZ=Europe/Berlin\n", "<none>"},
      {"  # a comment \\\nTZ=continued\n", "<none>"},  // an escaped line end goes on in the comment
      {"TZ=a\nTZ=b\n", "b"},                           // the last holds
      {"  TZ = CET-1CEST,M3.5.0,M10.5.0/3  \n", "CET-1CEST,M3.5.0,M10.5.0/3"},
      {"TZ=\"<-02>2<-01>,M3.5.0/-1,M10.5.0/0\"\n", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0"},
      {"TZ='a \\ b'\n", "a \\ b"},  // nothing is escaped in single quotes
      {"TZ=\"a \\\"b\\\" \\x\"\n", "a \"b\" \\x"},
      {"TZ=a\\ b\n", "a b"},
      {"TZ=a\\\nb\n", "ab"},  // an escaped line end joins the lines
      {"TZ=\n", ""},
      {"TZ\n", "<none>"},     // no "=": no assignment
      {"T Z=x\n", "<none>"},  // no name
      {"TZ=x\r\n", "x"},
      {"", "<none>"},
  };
  for (const Case& c : cases) {
    const auto values = read_environment_file(c.text);
    const auto tz = values.find("TZ");
    EXPECT_EQ(tz == values.end() ? std::string("<none>") : tz->second, c.tz) << c.text;
  }
}

TEST(ReadEnvironmentFile, KeepsEveryName) {
  const auto values = read_environment_file("TZ=Europe/Berlin\nSCD_CATCH_UP=1\nSCD_CLOCK_KEEPS_LOCAL_TIME=0\n");
  ASSERT_EQ(values.size(), 3U);
  EXPECT_EQ(values.at("SCD_CATCH_UP"), "1");
  EXPECT_EQ(values.at("SCD_CLOCK_KEEPS_LOCAL_TIME"), "0");
}

}  // namespace
}  // namespace scd
