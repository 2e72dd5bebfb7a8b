#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/integer_text.hpp"

namespace scd {
namespace {

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

TEST(IntegerText, TakesEveryDigitAndSaysWhetherTheBoundWasPassed) {
  struct Case {
    std::string text;
    std::size_t at;
    std::int64_t largest;
    std::int64_t value;
    std::size_t length;
    bool too_large;
  };
  const std::string forty_nines(40, '9');
  const Case cases[] = {
      {"0042,3", 0, 99, 42, 4, false},
      {"M10.5.0", 1, 12, 10, 2, false},
      {"M10.5.0", 4, 5, 5, 1, false},
      {"123abc", 0, 1'000, 123, 3, false},
      {"12", 0, 12, 12, 2, false},  // the bound itself is within it
      {"13", 0, 12, 0, 2, true},    // one past it
      {"120", 0, 12, 0, 3, true},   // digits past the bound are still taken
      {"7", 0, 5, 0, 1, true},      // a single digit past a bound below 9
      {"00", 0, 0, 0, 2, false},
      {"5", 0, 0, 0, 1, true},
      {"x1", 0, 9, 0, 0, false},  // no digit where reading starts
      {"", 0, 9, 0, 0, false},
      {"12", 2, 99, 0, 0, false},  // reading starts at the end
      {"-5", 0, 9, 0, 0, false},   // a sign is no digit
      {"9223372036854775807", 0, int64_max, int64_max, 19, false},
      {"9223372036854775808", 0, int64_max, 0, 19, true},
      {"99999999999999999999", 0, 65'535, 0, 20, true},
      {forty_nines, 0, int64_max, 0, 40, true},  // never overflows
  };
  for (const Case& c : cases) {
    const IntegerText number = read_integer_text(c.text, c.at, c.largest);
    EXPECT_EQ(number.value, c.value) << c.text << " at " << c.at;
    EXPECT_EQ(number.length, c.length) << c.text << " at " << c.at;
    EXPECT_EQ(number.too_large, c.too_large) << c.text << " at " << c.at;
  }
}

}  // namespace
}  // namespace scd
