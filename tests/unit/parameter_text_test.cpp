/*
 * Checks that a parameter is trimmed into a NUL-terminated copy and that an argument vector is
 * joined into one text of at most 32767 characters. Small helpers turn plain strings into the
 * buffers and back, so the tables compare strings. A joined text that is too long ends the program
 * instead of being cut.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "daemon/parameter_text.hpp"
#include "test_support.hpp"

namespace scd {
namespace {

// Copies by size without a check, so the text must fit the characters array.
std::unique_ptr<ParameterText> parameter_of(const std::string& text) {
  auto parameter = std::make_unique<ParameterText>();
  text.copy(parameter->characters.data(), text.size());
  parameter->count = static_cast<std::uint16_t>(text.size());
  return parameter;
}

// The terminator is checked in this helper, so each case of the table also proves that a NUL
// follows the last kept character.
std::string trimmed(const std::string& text) {
  auto copy = std::make_unique<TrimmedCopy>();
  trim_parameter(*parameter_of(text), *copy);
  EXPECT_EQ(copy->bytes[copy->count], '\0');
  return {copy->bytes.data(), copy->count};
}

TEST(TrimParameter, RemovesOnlyBlanksAtBothEnds) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {" ", ""},
      {std::string(32'767, ' '), ""},
      {"  EST5EDT  ", "EST5EDT"},
      {" A  B ", "A  B"},
      {"\tEST5EDT\t", "\tEST5EDT\t"},
      {" \t ", "\t"},
      {"x", "x"},
      {"   x", "x"},
      {"x   ", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(trimmed(c.text), c.expected) << '"' << c.text.substr(0, 20) << '"';
}

TEST(TrimParameter, LongestParameterIsCopiedWholeWithTheNulInTheLastByte) {
  auto copy = std::make_unique<TrimmedCopy>();
  // Filled first, so that the NUL found in the last byte must have been written by the trimming.
  copy->bytes.fill('#');
  trim_parameter(*parameter_of(std::string(32'767, 'x')), *copy);
  EXPECT_EQ(copy->count, 32'767);
  EXPECT_EQ(copy->bytes[32'766], 'x');
  EXPECT_EQ(copy->bytes[32'767], '\0');
}

TEST(JoinArguments, JoinsWithSingleBlanks) {
  const char* argv[] = {"prog", "EST5EDT,4,1,0,", "3600", ""};
  auto parameter = std::make_unique<ParameterText>();
  // Joining starts at index 1, past the program name; the empty last argument still gets its
  // separator, hence the trailing blank.
  join_arguments(*parameter, 4, argv, 1);
  EXPECT_EQ(parameter->view(), "EST5EDT,4,1,0, 3600 ");
  join_arguments(*parameter, 1, argv, 1);
  EXPECT_EQ(parameter->count, 0);
}

TEST(JoinArguments, RefusesMoreThan32767Characters) {
  auto parameter = std::make_unique<ParameterText>();
  const std::string longest(32'767, 'x');
  const char* fits[] = {longest.c_str()};
  join_arguments(*parameter, 1, fits, 0);
  EXPECT_EQ(parameter->count, 32'767);

  const std::string too_long(32'768, 'x');
  const char* one[] = {too_long.c_str()};
  const std::string half(16'384, 'x');
  const char* two[] = {half.c_str(), half.c_str()};  // 32'769 with the blank
  // Both arrays decay to pointers here, so comparing the pointer with the first array tells how
  // many arguments to pass.
  for (const char* const* argv : {one, two}) {
    auto end = test::end_of([&] { join_arguments(*parameter, argv == one ? 1 : 2, argv, 0); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_status(), 2);
    EXPECT_STREQ(end->message(), "the parameter text is longer than 32767 characters");
  }
}

}  // namespace
}  // namespace scd
