/*
 * Feeds bytes one at a time to a LineReceiver and checks how it cuts them into lines. A newline
 * completes a line and makes Feed return true, a prompt character discards what was gathered, and
 * an over-long line starts again at the front of the buffer.
 */
#include <gtest/gtest.h>

#include "link/LineReceiver.h"

namespace vodaraded {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::string line;
};

TEST(LineReceiver, FramesLines) {
  const Case cases[] = {
      {"prompt resets the partial line", "ab>cd\n", "cd"},
      {"empty line", "\n", ""},
      {"carriage return stays", "OK\r\n", "OK\r"},
      {"NUL ends the text", std::string("a\0b\n", 4), "a"},
      {"prompt at the end", "abc>\n", ""},
  };
  for (const auto& c : cases) {
    LineReceiver receiver;
    bool completed = false;
    for (char byte : c.bytes) completed = receiver.Feed(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(completed) << c.name;
    EXPECT_TRUE(receiver.lineReady) << c.name;
    EXPECT_EQ(receiver.LastLineText(), c.line) << c.name;
    EXPECT_EQ(receiver.writeIndex, 0) << c.name;
  }
}

TEST(LineReceiver, OverLongLineWrapsToTheFront) {
  LineReceiver receiver;
  std::string bytes;
  // 199 is no multiple of 26, so byte 199 is an R where byte 0 is an A; the 51 bytes expected
  // below cannot be mistaken for the start of the input.
  for (int i = 0; i < 250; ++i) bytes += static_cast<char>('A' + i % 26);
  for (char byte : bytes) EXPECT_FALSE(receiver.Feed(static_cast<std::uint8_t>(byte)));
  ASSERT_TRUE(receiver.Feed('\n'));
  // The first 199 bytes fill indices 0..198; the rest start again at 0.
  EXPECT_EQ(receiver.LastLineText(), bytes.substr(199));
  EXPECT_EQ(receiver.lastLine[199], 0);
  EXPECT_EQ(receiver.buffer[199], 0);
}

TEST(LineReceiver, KeepsPartialLineAcrossLines) {
  LineReceiver receiver;
  for (char byte : std::string("one\ntw")) receiver.Feed(static_cast<std::uint8_t>(byte));
  // The bytes of the next line have already come, yet the finished line is still intact.
  EXPECT_EQ(receiver.LastLineText(), "one");
  receiver.lineReady = false;
  for (char byte : std::string("o\n")) receiver.Feed(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(receiver.LastLineText(), "two");
}

}  // namespace
}  // namespace vodaraded
