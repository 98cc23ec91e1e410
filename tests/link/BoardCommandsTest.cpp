#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "link/BoardCommands.h"
#include "simulator/SimulatedBoard.h"

namespace vodaraded {
namespace {

using test::PtyPeer;
using test::RecordingClock;
using test::RecordingSink;
using Mode = SimulatedBoard::Mode;

// Registers 1..27 as they would come from a board, with distinct values.
std::array<int, kRegisterCount + 1> BoardValues() {
  std::array<int, kRegisterCount + 1> values{};
  for (int n = 1; n <= kRegisterCount; ++n) values[n] = (n * 7) % 199 - 99;
  values[27] = -16;
  return values;
}

std::string Answer(const std::string& second, const std::function<std::string(int, int)>& lineFor) {
  std::string text = "banner\r\n" + second + "\r\n";
  auto values = BoardValues();
  for (int n = 1; n <= kRegisterCount; ++n) text += lineFor(n, values[n]) + "\r\n";
  return text;
}

std::string PlainLine(int n, int value) { return "Register " + std::to_string(n) + " = " + std::to_string(value); }
const std::string kSecond = "active parameter set :  3";  // digit at offset 24

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registers.ApplyDefaults();
    registers.working.Set(1, 42);  // an edit the read must not lose unless it succeeds
    before = registers;
  }
  void ExpectUnchanged() const {
    EXPECT_EQ(registers.working, before.working);
    EXPECT_EQ(registers.receive, before.receive);
    EXPECT_EQ(registers.sent, before.sent);
    EXPECT_EQ(registers.parameterSet, before.parameterSet);
  }
  RecordingSink errors;
  SerialLink link{errors};
  RegisterSet registers, before;
};

TEST_F(BoardFixture, ReadTakesAllRegistersAndTheParameterSet) {
  SimulatedBoard board;
  auto values = BoardValues();
  for (int n = 1; n <= kRegisterCount; ++n) board.SetRegister(n, static_cast<std::int8_t>(values[n]));
  board.SetParameterSet(3);
  ASSERT_TRUE(link.OpenPort(board.DevicePath()));

  auto result = ReadConfiguration(link, registers);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.registersReceived, 27);
  for (int n = 1; n <= kRegisterCount; ++n) {
    EXPECT_EQ(registers.working.Get(n), values[n]) << n;
    EXPECT_EQ(registers.receive.Get(n), values[n]) << n;
  }
  EXPECT_EQ(registers.working.Get(0), 0);
  EXPECT_EQ(registers.parameterSet, 3);
  EXPECT_EQ(registers.sent, before.sent);
  EXPECT_FALSE(link.LineReady());
  EXPECT_TRUE(errors.messages.empty());
}

// Each fault leaves the tables and the parameter set exactly as they were.
TEST_F(BoardFixture, FaultyReadsChangeNothing) {
  struct Case {
    Mode mode;
    int lines;
    int received;
  };
  const Case cases[] = {
      {Mode::kSilent, 0, 0},        {Mode::kCutAfterLines, 12, 10}, {Mode::kMalformedLine, 6, 5},
      {Mode::kOverLongLine, 1, 0},  {Mode::kHangUp, 20, 18},        {Mode::kSlow, 0, 0},
  };
  for (const auto& c : cases) {
    SimulatedBoard::Behaviour behaviour;
    behaviour.mode = c.mode;
    behaviour.lines = c.lines;
    SimulatedBoard board(behaviour);
    board.SetParameterSet(7);
    ASSERT_TRUE(link.OpenPort(board.DevicePath()));
    auto result = ReadConfiguration(link, registers);
    EXPECT_FALSE(result.complete) << static_cast<int>(c.mode);
    if (c.mode != Mode::kSlow) {
      EXPECT_EQ(result.registersReceived, c.received) << static_cast<int>(c.mode);
    }
    ExpectUnchanged();
    EXPECT_FALSE(link.LineReady());
    link.ClosePort();
  }
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(BoardFixture, NoiseAndPromptsDoNotSpoilARead) {
  for (Mode mode : {Mode::kNoise, Mode::kPromptInLine}) {
    SimulatedBoard::Behaviour behaviour;
    behaviour.mode = mode;
    behaviour.lines = 4;
    SimulatedBoard board(behaviour);
    board.SetRegister(4, 77);
    ASSERT_TRUE(link.OpenPort(board.DevicePath()));
    auto result = ReadConfiguration(link, registers);
    EXPECT_TRUE(result.complete) << static_cast<int>(mode);
    EXPECT_EQ(registers.working.Get(4), 77);
    link.ClosePort();
  }
}

// Canned answers on a bare line, for the parser's cases.
TEST_F(BoardFixture, ReadParsesTheAnswerLines) {
  struct Case {
    const char* name;
    std::string answer;
    bool complete;
    int parameterSet;
    int register5;
  };
  auto with5 = [](const std::string& line5) {
    return [line5](int n, int v) { return n == 5 ? line5 : PlainLine(n, v); };
  };
  const Case cases[] = {
      {"plain", Answer(kSecond, PlainLine), true, 3, BoardValues()[5]},
      {"low eight bits", Answer(kSecond, with5("Register 5 = 130")), true, 3, -126},
      {"negative", Answer(kSecond, with5("Register 5 = -12")), true, 3, -12},
      {"any words", Answer(kSecond, with5("R 99 : 17 trailing")), true, 3, 17},
      {"55-character word", Answer(kSecond, with5(std::string(55, 'w') + " 5 = 8")), true, 3, 8},
      {"prompt inside", Answer(kSecond, with5("noise>Register 5 = 9")), true, 3, 9},
      {"short second line", Answer("short", PlainLine), true, 1, BoardValues()[5]},
      {"letter at offset 24", Answer("active parameter set :  x", PlainLine), true, 1, BoardValues()[5]},
      {"file style line", Answer(kSecond, with5("Register 5=12")), false, 1, 1},
      {"56-character word", Answer(kSecond, with5(std::string(56, 'w') + " 5 = 8")), false, 1, 1},
      {"no value", Answer(kSecond, with5("Register 5 =")), false, 1, 1},
      {"value not a number", Answer(kSecond, with5("Register 5 = x1")), false, 1, 1},
      {"number not a number", Answer(kSecond, with5("Register five = 1")), false, 1, 1},
  };
  for (const auto& c : cases) {
    PtyPeer peer;
    RegisterSet set;
    set.ApplyDefaults();
    ASSERT_TRUE(link.OpenPort(peer.DevicePath()));
    peer.Send(c.answer);
    auto result = ReadConfiguration(link, set);
    EXPECT_EQ(result.complete, c.complete) << c.name;
    EXPECT_EQ(set.parameterSet, c.parameterSet) << c.name;
    EXPECT_EQ(set.working.Get(5), c.register5) << c.name;
    if (!c.complete) {
      EXPECT_EQ(result.registersReceived, 4) << c.name;
    }
    link.ClosePort();
  }
}

TEST_F(BoardFixture, ReadThatCannotSendEndsAtOnce) {
  PtyPeer peer;
  ASSERT_TRUE(link.OpenPort(peer.DevicePath()));
  peer.HangUp();
  auto started = std::chrono::steady_clock::now();
  auto result = ReadConfiguration(link, registers);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
  EXPECT_TRUE(result.sendFailed);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(errors.messages.size(), 1u);
  ExpectUnchanged();
}

// Marks every wait in the byte stream, so the test sees where each falls.
struct MarkingClock final : Clock {
  PtyPeer& peer;
  std::string stream;
  explicit MarkingClock(PtyPeer& p) : peer(p) {}
  void Sleep(std::chrono::milliseconds duration) override {
    stream += peer.Drain() + "|" + std::to_string(duration.count()) + "|";
  }
};

TEST_F(BoardFixture, WriteSendsTheExactStreamWithItsWaits) {
  PtyPeer peer;
  ASSERT_TRUE(link.OpenPort(peer.DevicePath()));
  auto values = BoardValues();
  for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, values[n]);
  registers.working.Set(10, 0);
  registers.working.Set(7, -5);
  registers.working.Set(23, 40);
  MarkingClock clock(peer);

  auto result = WriteConfiguration(link, registers, clock);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.registersWritten, 27);
  EXPECT_EQ(registers.sent, registers.working);
  EXPECT_FALSE(link.LineReady());

  std::string expected;
  for (int n = 1; n <= kRegisterCount; ++n) {
    int v = registers.working.Get(n);
    char text[40];
    std::snprintf(text, sizeof text, "M|15||5|%02d|10|%s%02d|10|", n, v < 0 ? "-" : "", v < 0 ? -v : v);
    expected += text;
  }
  EXPECT_EQ(clock.stream, expected);
  EXPECT_NE(clock.stream.find("M|15||5|07|10|-05|10|"), std::string::npos);
  EXPECT_NE(clock.stream.find("M|15||5|10|10|00|10|"), std::string::npos);
  EXPECT_NE(clock.stream.find("M|15||5|23|10|40|10|"), std::string::npos);
  EXPECT_NE(clock.stream.find("M|15||5|27|10|-16|10|"), std::string::npos);
}

TEST_F(BoardFixture, WrittenValuesReachTheBoard) {
  SimulatedBoard board;
  ASSERT_TRUE(link.OpenPort(board.DevicePath()));
  auto values = BoardValues();
  for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, values[n]);
  RecordingClock clock;
  ASSERT_TRUE(WriteConfiguration(link, registers, clock).complete);
  std::string stream = test::WriteStream(registers.working);
  for (int i = 0; i < 500 && board.Received().size() < stream.size(); ++i) usleep(2000);
  auto received = board.Received();
  EXPECT_EQ(std::string(received.begin(), received.end()), stream);
  auto onBoard = board.Registers();
  for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(onBoard[n], registers.working.Get(n)) << n;
}

TEST_F(BoardFixture, WriteRefusesValuesWithoutATwoDigitForm) {
  PtyPeer peer;
  ASSERT_TRUE(link.OpenPort(peer.DevicePath()));
  registers.working.Set(3, 100);
  registers.working.Set(27, -128);
  registers.working.Set(5, 99);
  registers.working.Set(6, -99);
  before = registers;
  RecordingClock clock;
  auto result = WriteConfiguration(link, registers, clock);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.outOfRange, (std::vector<int>{3, 27}));
  EXPECT_EQ(peer.Drain(), "");
  EXPECT_TRUE(clock.waits.empty());
  ExpectUnchanged();
}

// A clock that drops the line after a number of waits, to fail a write in
// the middle.
struct HangUpClock final : Clock {
  PtyPeer& peer;
  int waitsLeft;
  HangUpClock(PtyPeer& p, int waits) : peer(p), waitsLeft(waits) {}
  void Sleep(std::chrono::milliseconds) override {
    if (--waitsLeft == 0) peer.HangUp();
  }
};

TEST_F(BoardFixture, WriteStopsAtTheFirstFailedByteAndKeepsUnsentValues) {
  PtyPeer peer;
  ASSERT_TRUE(link.OpenPort(peer.DevicePath()));
  for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, n);
  before = registers;
  // Register 3's second wait falls after its number went out: its value
  // never leaves.
  HangUpClock clock(peer, 4 * 2 + 3);
  auto result = WriteConfiguration(link, registers, clock);
  EXPECT_FALSE(result.complete);
  EXPECT_TRUE(result.sendFailed);
  EXPECT_EQ(result.registersWritten, 2);
  EXPECT_EQ(errors.messages.size(), 1u);
  for (int n = 1; n <= kRegisterCount; ++n)
    EXPECT_EQ(registers.sent.Get(n), n <= 2 ? n : before.sent.Get(n)) << n;
}

TEST_F(BoardFixture, FirmwareInfoTakesLinesTwoToSeven) {
  SimulatedBoard board;
  board.SetFirmwareLines({"banner", "one", "two", "three", "four", "five", "six", "seven"});
  ASSERT_TRUE(link.OpenPort(board.DevicePath()));
  auto info = QueryFirmwareInfo(link);
  EXPECT_EQ(info.lines, (std::array<std::string, 6>{"one", "two", "three", "four", "five", "six"}));
  EXPECT_EQ(info.linesReceived, 6);
  EXPECT_FALSE(link.LineReady());
  // "seven" stays in the port for the next sequence to read first.
}

TEST_F(BoardFixture, FirmwareInfoLineEndsAndLengths) {
  PtyPeer peer;
  ASSERT_TRUE(link.OpenPort(peer.DevicePath()));
  std::string longLine(150, 'x');
  peer.Send("banner\r\nbare line feed\n\n" + longLine + "\r\nCR in\rside\r\n");
  auto info = QueryFirmwareInfo(link);
  EXPECT_EQ(info.lines[0], "bare line feed");
  EXPECT_EQ(info.lines[1], "");
  EXPECT_EQ(info.lines[2], std::string(99, 'x'));
  EXPECT_EQ(info.lines[3], "CR in\rside");
  EXPECT_EQ(info.lines[4], "");
  EXPECT_EQ(info.linesReceived, 4);
}

TEST_F(BoardFixture, FirmwareInfoFromASilentBoardIsEmpty) {
  SimulatedBoard::Behaviour behaviour;
  behaviour.mode = Mode::kSilent;
  SimulatedBoard board(behaviour);
  ASSERT_TRUE(link.OpenPort(board.DevicePath()));
  auto info = QueryFirmwareInfo(link);
  EXPECT_EQ(info.linesReceived, 0);
  for (const auto& line : info.lines) EXPECT_EQ(line, "");
}

}  // namespace
}  // namespace vodaraded
