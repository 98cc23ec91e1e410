/*
 * Checks that VisibleText turns control and non-ASCII bytes into \x and two hex digits and doubles
 * backslashes, leaving other text alone.
 */
#include <gtest/gtest.h>

#include "files/StandardStreams.h"

namespace vodaraded {
namespace {

TEST(StandardStreams, BoardTextIsShownNotObeyed) {
  // The case with a NUL gives its length, 3, since a plain literal would end there.
  const std::pair<std::string, std::string> cases[] = {
      {"Ivokar PIC software 1.2", "Ivokar PIC software 1.2"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"\x1b[2J\r", "\\x1b[2J\\x0d"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"C:\\x1b", "C:\\\\x1b"},  // a backslash cannot pose as an escape
      {"\x7f\x9b\xc3\xa9", "\\x7f\\x9b\\xc3\\xa9"},
  };
  for (const auto& [raw, shown] : cases) EXPECT_EQ(VisibleText(raw), shown);
}

}  // namespace
}  // namespace vodaraded
