#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "link/BoardCommands.h"

namespace vodaraded {
namespace {

using test::RecordingSink;
using test::VirtualBoard;
using Mode = BoardMode;
using namespace std::chrono_literals;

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

// A board in virtual time, and the link and tables a sequence works on.
class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registers.ApplyDefaults();
    registers.working.Set(1, 42);  // an edit the read must not lose unless it succeeds
    before = registers;
    ASSERT_TRUE(link.OpenPort("/dev/ttyVIRTUAL"));
  }
  void ExpectUnchanged() const {
    EXPECT_EQ(registers.working, before.working);
    EXPECT_EQ(registers.receive, before.receive);
    EXPECT_EQ(registers.sent, before.sent);
    EXPECT_EQ(registers.parameterSet, before.parameterSet);
  }
  // The board answers "L" with this text, at the line's pace.
  void AnswerWith(const std::string& text) {
    board.port.onWrite = [this, text](std::uint8_t byte) {
      if (byte == 'L' || byte == 'S') board.port.Arrive(text, 2ms, BoardBehaviour{}.byteTime);
    };
  }
  double Seconds() const { return std::chrono::duration<double>(board.clock.Elapsed()).count(); }

  RecordingSink errors;
  VirtualBoard board;
  SerialLink link{errors, board.port, board.clock};
  RegisterSet registers, before;
};

TEST_F(BoardFixture, ReadTakesAllRegistersAndTheParameterSetAtTheLinesPace) {
  auto values = BoardValues();
  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(values[n]));
  board.model.SetParameterSet(3);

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
  // The read ends with the answer's last byte, within a poll's wait.
  double wire = static_cast<double>(board.model.ConfigurationAnswer().size()) * 10.0 / 38400.0 + 0.002;
  EXPECT_GE(Seconds(), wire);
  EXPECT_LE(Seconds(), wire + 0.001);
}

// Each fault leaves the tables and the parameter set exactly as they were.
TEST_F(BoardFixture, FaultyReadsChangeNothing) {
  struct Case {
    Mode mode;
    int lines;
    int received;
  };
  const Case cases[] = {
      {Mode::kSilent, 0, 0},       {Mode::kCutAfterLines, 12, 10}, {Mode::kMalformedLine, 6, 5},
      {Mode::kOverLongLine, 1, 0}, {Mode::kHangUp, 20, 18},        {Mode::kSlow, 0, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    BoardBehaviour behaviour;
    behaviour.mode = c.mode;
    behaviour.lines = c.lines;
    VirtualBoard faulty(behaviour);
    faulty.model.SetParameterSet(7);
    SerialLink faultyLink(errors, faulty.port, faulty.clock);
    ASSERT_TRUE(faultyLink.OpenPort("/dev/ttyVIRTUAL"));
    auto result = ReadConfiguration(faultyLink, registers);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.registersReceived, c.received);
    ExpectUnchanged();
    EXPECT_FALSE(faultyLink.LineReady());
  }
  EXPECT_TRUE(errors.messages.empty());
}

// With no answer at all, each of the three phases spends its 4000 polls,
// one character time apart: about 3.1 s.
TEST_F(BoardFixture, ASilentBoardIsGivenUpAfterThreeBudgets) {
  BoardBehaviour silent;
  silent.mode = Mode::kSilent;
  board.model.SetBehaviour(silent);
  EXPECT_FALSE(ReadConfiguration(link, registers).complete);
  const double budgets = 3 * kPollBudget * 260e-6;
  EXPECT_GE(Seconds(), budgets);
  EXPECT_LE(Seconds(), budgets + 27 * 260e-6);
  auto info = QueryFirmwareInfo(link);
  EXPECT_EQ(info.linesReceived, 0);
  for (const auto& line : info.lines) EXPECT_EQ(line, "");
}

TEST_F(BoardFixture, NoiseAndPromptsDoNotSpoilARead) {
  for (Mode mode : {Mode::kNoise, Mode::kPromptInLine}) {
    BoardBehaviour behaviour;
    behaviour.mode = mode;
    behaviour.lines = 4;
    board.model.SetBehaviour(behaviour);
    board.model.SetRegister(4, 77);
    auto result = ReadConfiguration(link, registers);
    EXPECT_TRUE(result.complete) << static_cast<int>(mode);
    EXPECT_EQ(registers.working.Get(4), 77);
  }
}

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
    RegisterSet set;
    set.ApplyDefaults();
    AnswerWith(c.answer);
    auto result = ReadConfiguration(link, set);
    EXPECT_EQ(result.complete, c.complete) << c.name;
    EXPECT_EQ(set.parameterSet, c.parameterSet) << c.name;
    EXPECT_EQ(set.working.Get(5), c.register5) << c.name;
    if (!c.complete) {
      EXPECT_EQ(result.registersReceived, 4) << c.name;
    }
  }
}

// Lines left on the line from before (a late answer, boot chatter) and a
// half line in the receiver are dropped before the command goes out, so
// they are never taken for its answer.
TEST_F(BoardFixture, InputWaitingBeforeACommandIsDropped) {
  board.model.SetRegister(1, 11);
  const std::string stale = "PIC parameter listing\r\nactive parameter set :  9\r\nRegister 1 = 99\r\nhalf a li";
  board.port.Arrive(stale);
  link.PollLine();  // the receiver now holds part of the stale text
  auto result = ReadConfiguration(link, registers);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(registers.working.Get(1), 11);
  EXPECT_EQ(registers.parameterSet, 1);

  board.model.SetFirmwareLines({"banner", "one", "two", "three", "four", "five", "six", "seven"});
  board.port.Arrive(board.model.ConfigurationAnswer());
  auto info = QueryFirmwareInfo(link);
  EXPECT_EQ(info.lines[0], "one");
  EXPECT_EQ(info.lines[5], "six");
}

TEST_F(BoardFixture, ACommandThatCannotBeSentEndsAtOnce) {
  board.port.FailWritesAfter(0, std::error_code(EIO, std::system_category()));
  auto result = ReadConfiguration(link, registers);
  EXPECT_TRUE(result.sendFailed);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(board.clock.Elapsed(), std::chrono::nanoseconds(0));
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], (LinkFailure{LinkMessage::kSendFailed, "/dev/ttyVIRTUAL", std::error_code(EIO, std::system_category())}));
  ExpectUnchanged();
  EXPECT_TRUE(QueryFirmwareInfo(link).sendFailed);
}

TEST_F(BoardFixture, WriteSendsTheExactStreamWithItsWaits) {
  auto values = BoardValues();
  for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, values[n]);
  registers.working.Set(10, 0);
  registers.working.Set(7, -5);
  registers.working.Set(23, 40);
  // Every byte and every wait, in the order they happen.
  std::string stream;
  board.clock.onSleep = [&stream](std::chrono::microseconds d) { stream += "|" + std::to_string(d.count() / 1000) + "|"; };
  board.port.onWrite = [&stream](std::uint8_t byte) { stream += static_cast<char>(byte); };

  auto result = WriteConfiguration(link, registers);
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
  EXPECT_EQ(stream, expected);
  for (const char* part : {"M|15||5|07|10|-05|10|", "M|15||5|10|10|00|10|", "M|15||5|23|10|40|10|", "M|15||5|27|10|-16|10|"})
    EXPECT_NE(stream.find(part), std::string::npos) << part;
  // The pacing floor, 40 ms a register, and nothing more: the two polls do
  // not wait on a silent line.
  EXPECT_EQ(board.clock.Elapsed(), std::chrono::milliseconds(1080));
}

TEST_F(BoardFixture, WrittenValuesReachTheBoard) {
  auto values = BoardValues();
  for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, values[n]);
  ASSERT_TRUE(WriteConfiguration(link, registers).complete);
  EXPECT_EQ(board.port.Written(), test::WriteStream(registers.working));
  for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(board.model.Registers()[n], registers.working.Get(n)) << n;
}

TEST_F(BoardFixture, WriteRefusesValuesWithoutATwoDigitForm) {
  registers.working.Set(3, 100);
  registers.working.Set(27, -128);
  registers.working.Set(5, 99);
  registers.working.Set(6, -99);
  before = registers;
  auto result = WriteConfiguration(link, registers);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.outOfRange, (std::vector<int>{3, 27}));
  EXPECT_EQ(board.port.Written(), "");
  EXPECT_TRUE(board.clock.waits.empty());
  ExpectUnchanged();
}

TEST_F(BoardFixture, WriteStopsAtTheFirstFailedByteAndKeepsUnsentValues) {
  for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, n);
  before = registers;
  // Registers 1 and 2 go out whole (5 bytes each); register 3's value never
  // leaves.
  board.port.FailWritesAfter(2 * 5 + 3, std::error_code(EIO, std::system_category()));
  auto result = WriteConfiguration(link, registers);
  EXPECT_FALSE(result.complete);
  EXPECT_TRUE(result.sendFailed);
  EXPECT_EQ(result.registersWritten, 2);
  EXPECT_EQ(errors.messages.size(), 1u);
  for (int n = 1; n <= kRegisterCount; ++n)
    EXPECT_EQ(registers.sent.Get(n), n <= 2 ? n : before.sent.Get(n)) << n;
}

TEST_F(BoardFixture, FirmwareInfoTakesLinesTwoToSeven) {
  board.model.SetFirmwareLines({"banner", "one", "two", "three", "four", "five", "six", "seven"});
  auto info = QueryFirmwareInfo(link);
  EXPECT_EQ(info.lines, (std::array<std::string, 6>{"one", "two", "three", "four", "five", "six"}));
  EXPECT_EQ(info.linesReceived, 6);
  EXPECT_FALSE(link.LineReady());
}

TEST_F(BoardFixture, FirmwareInfoLineEndsAndLengths) {
  std::string longLine(150, 'x');
  AnswerWith("banner\r\nbare line feed\n\n" + longLine + "\r\nCR in\rside\r\n");
  auto info = QueryFirmwareInfo(link);
  EXPECT_EQ(info.lines[0], "bare line feed");
  EXPECT_EQ(info.lines[1], "");
  EXPECT_EQ(info.lines[2], std::string(99, 'x'));
  EXPECT_EQ(info.lines[3], "CR in\rside");
  EXPECT_EQ(info.lines[4], "");
  EXPECT_EQ(info.linesReceived, 4);
}

}  // namespace
}  // namespace vodaraded

namespace vodaraded {
namespace {

// A stop request ends a read at its next poll with nothing changed, and a
// write between two registers with the sent table holding what went out.
TEST_F(BoardFixture, StopRequestsEndSequencesAtASafePoint) {
  std::stop_source stopRead;
  board.model.SetRegister(1, 55);
  auto read = ReadConfiguration(link, registers, [&](int done) {
    if (done == 10) stopRead.request_stop();
  }, stopRead.get_token());
  EXPECT_TRUE(read.cancelled);
  EXPECT_FALSE(read.complete);
  EXPECT_EQ(read.registersReceived, 10);
  ExpectUnchanged();
  EXPECT_FALSE(link.LineReady());

  for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, -n);
  std::stop_source stopWrite;
  auto write = WriteConfiguration(link, registers, [&](int done) {
    if (done == 4) stopWrite.request_stop();
  }, stopWrite.get_token());
  EXPECT_TRUE(write.cancelled);
  EXPECT_FALSE(write.sendFailed);
  EXPECT_EQ(write.registersWritten, 4);
  for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(registers.sent.Get(n), n <= 4 ? -n : before.sent.Get(n)) << n;
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(registers.sent).substr(0, 4 * 6));
  EXPECT_TRUE(errors.messages.empty());

  std::stop_source stopInfo;
  stopInfo.request_stop();
  EXPECT_TRUE(QueryFirmwareInfo(link, stopInfo.get_token()).cancelled);
}

}  // namespace
}  // namespace vodaraded
