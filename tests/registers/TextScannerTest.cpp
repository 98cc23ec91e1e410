#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "registers/TextScanner.h"

namespace vodaraded {
namespace {

TEST(TextScanner, IntegerTakesEveryIntAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<int> value;
    std::optional<char> next;  // what a character read finds after it
  };
  const Case cases[] = {
      {" 2147483647x", INT_MAX, 'x'},
      {" -2147483648x", INT_MIN, 'x'},
      {"+7 ", 7, ' '},
      {"2147483648x", std::nullopt, 'x'},
      {"-2147483649x", std::nullopt, 'x'},
      {" -x", std::nullopt, '-'},  // a sign alone is not taken
  };
  for (const auto& c : cases) {
    TextScanner scan(c.text);
    EXPECT_EQ(scan.Integer(), c.value) << c.text;
    EXPECT_EQ(scan.Character(), c.next) << c.text;
  }
}

}  // namespace
}  // namespace vodaraded
