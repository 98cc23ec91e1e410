#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "link/BoardCommands.h"
#include "link/LinkError.h"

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

// The bytes and pauses a write of these registers puts on the line, a pause
// of 15 ms as "|15|".
std::string PacedStream(const RegisterTable& table, const std::vector<int>& numbers) {
  std::string expected;
  for (int n : numbers) {
    int v = table.Get(n);
    char text[40];
    std::snprintf(text, sizeof text, "M|15||5|%02d|10|%s%02d|10|", n, v < 0 ? "-" : "", v < 0 ? -v : v);
    expected += text;
  }
  return expected;
}

std::vector<int> Registers(int first, int last, int without = 0) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n)
    if (n != without) numbers.push_back(n);
  return numbers;
}

std::string PlainLine(int n, int value) { return "Register " + std::to_string(n) + " = " + std::to_string(value); }
const std::string kSecond = "active parameter set :  3";  // digit at offset 24

// Every byte the board gets and every pause, "|15|" for 15 ms, in the order
// they happen, into `stream`.
void RecordStream(VirtualBoard& board, std::string& stream) {
  board.clock.onSleep = [&stream](std::chrono::microseconds d) { stream += "|" + std::to_string(d.count() / 1000) + "|"; };
  board.port.onWrite = [&stream](std::uint8_t byte) { stream += static_cast<char>(byte); };
}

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

  int reads = 0;
  board.port.onRead = [&reads] { ++reads; };
  auto result = ReadConfiguration(link, registers);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.registersReceived, 27);
  EXPECT_EQ(result.received, AllRegisters());
  EXPECT_EQ(result.values, registers.receive);
  for (int n = 1; n <= kRegisterCount; ++n) {
    EXPECT_EQ(registers.working.Get(n), values[n]) << n;
    EXPECT_EQ(registers.receive.Get(n), values[n]) << n;
  }
  EXPECT_EQ(registers.working.Get(0), 0);
  EXPECT_EQ(registers.parameterSet, 3);
  EXPECT_EQ(registers.sent, before.sent);
  EXPECT_FALSE(link.LineReady());
  EXPECT_TRUE(errors.messages.empty());
  // The port has just opened, so "L" waits for the quiet line first; the
  // read ends with the answer's last byte, within a character time.
  double wire = static_cast<double>(board.model.ConfigurationAnswer().size()) * 10.0 / 38400.0 + 0.002;
  double quiet = std::chrono::duration<double>(SerialLink::kQuietLine).count();
  EXPECT_GE(Seconds(), quiet + wire);
  EXPECT_LE(Seconds(), quiet + wire + 260e-6);
  // The link wakes for a few lines at a time, not for every byte.
  EXPECT_LT(reads, 20);
}

// Each fault leaves the tables and the parameter set exactly as they were;
// the result holds the registers that came, each where the answer put it.
// A line that does not parse leaves a gap the later lines stand behind; a
// line that does not come leaves none of the later ones placed.
TEST_F(BoardFixture, FaultyReadsChangeNothingAndSayWhatCame) {
  struct Case {
    Mode mode;
    int lines;
    int beforeTheGap;
    std::vector<int> received;
  };
  const Case cases[] = {
      {Mode::kSilent, 0, 0, {}},
      {Mode::kCutAfterLines, 12, 10, Registers(1, 10)},
      {Mode::kMalformedLine, 6, 5, Registers(1, 27, 6)},
      {Mode::kOverLongLine, 1, 0, Registers(2, 27)},
      {Mode::kHangUp, 20, 18, Registers(1, 18)},
      {Mode::kSlow, 0, 15, Registers(1, 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    BoardBehaviour behaviour;
    behaviour.mode = c.mode;
    behaviour.lines = c.lines;
    VirtualBoard faulty(behaviour);
    auto values = BoardValues();
    for (int n = 1; n <= kRegisterCount; ++n) faulty.model.SetRegister(n, static_cast<std::int8_t>(values[n]));
    faulty.model.SetParameterSet(7);
    SerialLink faultyLink(errors, faulty.port, faulty.clock);
    ASSERT_TRUE(faultyLink.OpenPort("/dev/ttyVIRTUAL"));
    auto result = ReadConfiguration(faultyLink, registers);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.registersReceived, c.beforeTheGap);
    EXPECT_EQ(NumbersIn(result.received), c.received);
    for (int n = 1; n <= kRegisterCount; ++n)
      EXPECT_EQ(result.values.Get(n), result.received.test(static_cast<std::size_t>(n)) ? values[n] : before.receive.Get(n)) << n;
    EXPECT_EQ(result.parameterSet, c.mode == Mode::kSilent ? std::nullopt : std::optional<std::uint8_t>(7));
    ExpectUnchanged();
    EXPECT_FALSE(faultyLink.LineReady());
  }
  EXPECT_TRUE(errors.messages.empty());
}

// With no answer at all, each of the three phases spends its 4000 polls,
// one character time apart: about 3.1 s after the quiet line's wait.
TEST_F(BoardFixture, ASilentBoardIsGivenUpAfterThreeBudgets) {
  BoardBehaviour silent;
  silent.mode = Mode::kSilent;
  board.model.SetBehaviour(silent);
  EXPECT_FALSE(ReadConfiguration(link, registers).complete);
  const double budgets = 3 * kPollBudget * 260e-6 + std::chrono::duration<double>(SerialLink::kQuietLine).count();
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

// In an answer that is not complete a line is placed under a register only
// while the lines name the registers of their places: once one names
// another (a line was lost, or its number is wrong), none from there on is.
TEST_F(BoardFixture, APartialReadPlacesNoLineAfterOneThatNamesAnotherRegister) {
  const auto values = BoardValues();
  const std::pair<const char*, std::function<std::string(int)>> cases[] = {
      // Register 5's line lost: the lines after it come one place early and
      // the last place stays empty.
      {"a line lost", [&values](int n) { return n < 5 ? PlainLine(n, values[n]) : n < 27 ? PlainLine(n + 1, values[n + 1]) : ""; }},
      {"a wrong number, the last line lost",
       [&values](int n) { return n == 5 ? PlainLine(99, values[n]) : n < 27 ? PlainLine(n, values[n]) : ""; }},
  };
  for (const auto& [name, lineAt] : cases) {
    SCOPED_TRACE(name);
    std::string text = "banner\r\n" + kSecond + "\r\n";
    for (int n = 1; n <= kRegisterCount; ++n)
      if (const std::string line = lineAt(n); !line.empty()) text += line + "\r\n";
    AnswerWith(text);
    auto result = ReadConfiguration(link, registers);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(NumbersIn(result.received), Registers(1, 4));
    for (int n = 1; n <= kRegisterCount; ++n)
      EXPECT_EQ(result.values.Get(n), n <= 4 ? values[n] : before.receive.Get(n)) << n;
    ExpectUnchanged();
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

// Right after an answer a command waits for the quiet line, counted from
// the last byte; on a line that has long been quiet it goes at once.
TEST_F(BoardFixture, TheQuietLineCostsOnlyItsOwnWait) {
  std::vector<Clock::TimePoint> commands;
  board.port.onWrite = [this, &commands, answer = board.port.onWrite](std::uint8_t byte) {
    commands.push_back(board.clock.Now());
    answer(byte);
  };
  ASSERT_TRUE(ReadConfiguration(link, registers).complete);
  const auto answered = board.clock.Now();
  ASSERT_TRUE(ReadConfiguration(link, registers).complete);
  EXPECT_EQ(commands.at(1) - answered, SerialLink::kQuietLine);

  board.clock.AdvanceTo(board.clock.Now() + std::chrono::milliseconds(50));
  const auto idle = board.clock.Now();
  EXPECT_EQ(QueryFirmwareInfo(link).linesReceived, 6);
  EXPECT_EQ(commands.at(2), idle);
}

// Schedules `text` to arrive a line at a time, at the line's rate with
// `pause` after each line, from `delay` on; returns when its last byte is in.
Clock::TimePoint ArriveInBursts(VirtualBoard& board, const std::string& text, std::chrono::nanoseconds delay,
                                std::chrono::nanoseconds pause) {
  const auto byteTime = BoardBehaviour{}.byteTime;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    board.port.Arrive(text.substr(start, end - start), delay, byteTime);
    delay += static_cast<long>(end - start) * byteTime + pause;
    start = end;
  }
  return board.clock.Now() + delay - pause;
}

// Lines two to seven of the board's answer to "S", as the query shows them.
std::array<std::string, 6> FirmwareLines(const VirtualBoard& on) {
  std::array<std::string, 6> lines{};
  auto answer = on.model.FirmwareAnswer();
  std::size_t at = answer.find('\n') + 1;
  for (auto& line : lines) {
    std::size_t end = answer.find('\n', at);
    line = answer.substr(at, end - at - 1);
    at = end + 1;
  }
  return lines;
}

// An answer that is still coming when the next sequence starts, in bursts
// whose pauses are longer than the quiet line, is waited out, whether this
// link cut it short or another program did: the firmware query shows the
// firmware's lines, not the old answer's.
TEST_F(BoardFixture, AnOldAnswerStillComingIsWaitedOut) {
  constexpr auto kPause = std::chrono::milliseconds(6);
  static_assert(kPause > SerialLink::kQuietLine && kPause < SerialLink::kTalkingQuiet);
  // The board answers "L" in bursts and "S" at once; the time it got "S".
  Clock::TimePoint tailEnd{}, asked{};
  const auto answering = [&](VirtualBoard& on) {
    on.port.onWrite = [&on, &tailEnd, &asked, kPause](std::uint8_t byte) {
      if (byte == 'L') tailEnd = ArriveInBursts(on, on.model.ConfigurationAnswer(), std::chrono::milliseconds(2), kPause);
      if (byte != 'S') return;
      asked = on.clock.Now();
      on.port.Arrive(on.model.FirmwareAnswer(), std::chrono::milliseconds(2), BoardBehaviour{}.byteTime);
    };
  };

  {
    SCOPED_TRACE("a read of this link, stopped half way");
    answering(board);
    std::stop_source stop;
    auto read = ReadConfiguration(link, registers, [&stop](int done) {
      if (done == 3) stop.request_stop();
    }, stop.get_token());
    ASSERT_TRUE(read.cancelled);
    ASSERT_LT(board.clock.Now(), tailEnd);
    auto info = QueryFirmwareInfo(link);
    EXPECT_EQ(info.lines, FirmwareLines(board));
    EXPECT_GE(asked - tailEnd, SerialLink::kTalkingQuiet);
  }
  {
    SCOPED_TRACE("a port opened while another program's answer comes");
    VirtualBoard other;
    answering(other);
    tailEnd = ArriveInBursts(other, other.model.ConfigurationAnswer(), {}, kPause);
    other.clock.AdvanceTo(other.clock.Now() + std::chrono::milliseconds(40));
    SerialLink otherLink(errors, other.port, other.clock);
    ASSERT_TRUE(otherLink.OpenPort("/dev/ttyVIRTUAL"));
    auto info = QueryFirmwareInfo(otherLink);
    EXPECT_EQ(info.lines, FirmwareLines(other));
    EXPECT_GE(asked - tailEnd, SerialLink::kTalkingQuiet);
  }
  EXPECT_TRUE(errors.messages.empty());
}

// A line that never falls quiet refuses every sequence after a second: it
// sends nothing, changes nothing and shows nothing; the result says why. A
// stop request ends the wait sooner.
TEST_F(BoardFixture, ABoardThatKeepsSendingRefusesEverySequence) {
  struct Outcome {
    std::error_code refused;
    bool cancelled, sendFailed;
  };
  using Run = std::function<Outcome(SerialLink&, RegisterSet&, std::stop_token)>;
  const std::pair<const char*, Run> sequences[] = {
      {"read", [](SerialLink& on, RegisterSet& set, std::stop_token stop) {
         auto r = ReadConfiguration(on, set, {}, stop);
         return Outcome{r.refused, r.cancelled, r.sendFailed};
       }},
      {"write", [](SerialLink& on, RegisterSet& set, std::stop_token stop) {
         auto r = WriteConfiguration(on, set, {}, stop);
         EXPECT_EQ(r.registersWritten, 0);
         return Outcome{r.refused, r.cancelled, r.sendFailed};
       }},
      {"firmware query", [](SerialLink& on, RegisterSet&, std::stop_token stop) {
         auto r = QueryFirmwareInfo(on, stop);
         return Outcome{r.refused, r.cancelled, r.sendFailed};
       }},
  };
  std::string chatter;
  for (int i = 0; i < 1000; ++i) chatter += "status " + std::to_string(i) + "\r\n";  // 3 s at the line's rate
  for (bool stopped : {false, true}) {
    for (const auto& [name, run] : sequences) {
      SCOPED_TRACE(std::string(name) + (stopped ? ", stopped" : ""));
      VirtualBoard chatty;
      SerialLink chattyLink(errors, chatty.port, chatty.clock);
      ASSERT_TRUE(chattyLink.OpenPort("/dev/ttyVIRTUAL"));
      chatty.port.Arrive(chatter, {}, BoardBehaviour{}.byteTime);
      std::stop_source stop;
      if (stopped) {
        chatty.port.onRead = [&] {
          if (chatty.clock.Elapsed() >= std::chrono::milliseconds(100)) stop.request_stop();
        };
      }
      const Outcome outcome = run(chattyLink, registers, stop.get_token());
      EXPECT_EQ(outcome.refused, stopped ? std::error_code() : std::error_code(LinkError::kBoardKeepsSending));
      EXPECT_EQ(outcome.cancelled, stopped);
      EXPECT_FALSE(outcome.sendFailed);
      EXPECT_EQ(chatty.port.Written(), "");
      const auto waited = chatty.clock.Elapsed();
      if (stopped) {
        EXPECT_LT(waited, std::chrono::milliseconds(150));
      } else {
        EXPECT_GE(waited, SerialLink::kMostQuietWait);
        EXPECT_LT(waited, SerialLink::kMostQuietWait + std::chrono::milliseconds(5));
      }
      ExpectUnchanged();
    }
  }
  EXPECT_TRUE(errors.messages.empty());
}

// A sequence the line refused, or one stopped while it waited for the quiet
// line, leaves the board talking: the next one waits for the talking quiet
// after the chatter's last byte, so none of the chatter is taken for its
// answer.
TEST_F(BoardFixture, AfterARefusedSequenceTheNextWaitsOutTheChatter) {
  using Run = std::function<void(SerialLink&, RegisterSet&, std::stop_token)>;
  const std::pair<const char*, Run> sequences[] = {
      {"read", [](SerialLink& on, RegisterSet& set, std::stop_token stop) { ReadConfiguration(on, set, {}, stop); }},
      {"write", [](SerialLink& on, RegisterSet& set, std::stop_token stop) { WriteConfiguration(on, set, {}, stop); }},
      {"firmware query", [](SerialLink& on, RegisterSet&, std::stop_token stop) { QueryFirmwareInfo(on, stop); }},
  };
  // A line of text a byte every 4 ms, slower than the quiet line's 3 ms:
  // past the first wait's bound, then silence, well within the second's.
  constexpr auto kByteTime = std::chrono::milliseconds(4);
  std::string chatter;
  for (int i = 0; chatter.size() * kByteTime < SerialLink::kMostQuietWait + 60ms; ++i)
    chatter += "status " + std::to_string(i) + "\r\n";
  for (bool stopped : {false, true}) {
    for (const auto& [name, run] : sequences) {
      SCOPED_TRACE(std::string(name) + (stopped ? ", stopped" : ", refused"));
      // The board is talking already when the port opens.
      VirtualBoard chatty;
      chatty.port.Arrive(chatter, {}, kByteTime);
      const auto chatterEnd = chatty.clock.Now() + static_cast<long>(chatter.size()) * kByteTime;
      chatty.clock.AdvanceTo(chatty.clock.Now() + kByteTime);
      SerialLink chattyLink(errors, chatty.port, chatty.clock);
      ASSERT_TRUE(chattyLink.OpenPort("/dev/ttyVIRTUAL"));
      std::stop_source stop;
      if (stopped) {
        chatty.port.onRead = [&] {
          if (chatty.clock.Elapsed() >= 200ms) stop.request_stop();
        };
      }
      run(chattyLink, registers, stop.get_token());
      ASSERT_EQ(chatty.port.Written(), "");
      ASSERT_LT(chatty.clock.Now(), chatterEnd);
      chatty.port.onRead = {};

      Clock::TimePoint asked{};
      chatty.port.onWrite = [&chatty, &asked, answer = chatty.port.onWrite](std::uint8_t byte) {
        asked = chatty.clock.Now();
        answer(byte);
      };
      auto info = QueryFirmwareInfo(chattyLink);
      EXPECT_FALSE(info.refused);
      EXPECT_EQ(info.lines, FirmwareLines(chatty));
      EXPECT_GE(asked - chatterEnd, SerialLink::kTalkingQuiet);
      ExpectUnchanged();
    }
  }
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(BoardFixture, ACommandThatCannotBeSentEndsAtOnce) {
  board.port.FailWritesAfter(0, std::error_code(EIO, std::system_category()));
  auto result = ReadConfiguration(link, registers);
  EXPECT_TRUE(result.sendFailed);
  EXPECT_FALSE(result.refused);
  EXPECT_FALSE(result.complete);
  // Only the quiet line's wait of a port just opened went before it.
  EXPECT_EQ(board.clock.Elapsed(), SerialLink::kQuietLine);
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
  std::string stream;
  RecordStream(board, stream);
  auto result = WriteConfiguration(link, registers);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.registersWritten, 27);
  EXPECT_EQ(result.written, AllRegisters());
  EXPECT_EQ(registers.sent, registers.working);
  EXPECT_FALSE(link.LineReady());

  EXPECT_EQ(stream, PacedStream(registers.working, Registers(1, kRegisterCount)));
  for (const char* part : {"M|15||5|07|10|-05|10|", "M|15||5|10|10|00|10|", "M|15||5|23|10|40|10|", "M|15||5|27|10|-16|10|"})
    EXPECT_NE(stream.find(part), std::string::npos) << part;
  // The quiet line before the first "M", then the pacing floor, 40 ms a
  // register, and nothing more: the two polls do not wait on a silent line.
  EXPECT_EQ(board.clock.Elapsed(), SerialLink::kQuietLine + std::chrono::milliseconds(1080));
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

  // Only the registers to be sent need a wire form.
  EXPECT_EQ(WriteConfiguration(link, registers, MaskOf({3, 6})).outOfRange, std::vector<int>{3});
  EXPECT_TRUE(WriteConfiguration(link, registers, MaskOf({5, 6})).complete);
  EXPECT_EQ(board.port.Written(), "M0599M06-99");
}

// A write of some registers sends "M" for those alone, in ascending order,
// each with the bytes and pauses of a whole write; the sent table takes just
// those. A write of none sends nothing and waits for nothing.
TEST_F(BoardFixture, WriteSendsOnlyTheChosenRegisters) {
  auto values = BoardValues();
  for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, values[n]);
  before = registers;
  for (const auto& numbers : {std::vector<int>{12, 3, 7}, std::vector<int>{27}, std::vector<int>{}}) {
    SCOPED_TRACE(::testing::PrintToString(numbers));
    registers = before;
    VirtualBoard fresh;
    SerialLink freshLink(errors, fresh.port, fresh.clock);
    ASSERT_TRUE(freshLink.OpenPort("/dev/ttyVIRTUAL"));
    std::string stream;
    RecordStream(fresh, stream);
    const RegisterMask chosen = MaskOf(numbers);
    std::vector<int> progress;
    auto result = WriteConfiguration(freshLink, registers, chosen, [&progress](int done) { progress.push_back(done); });
    EXPECT_TRUE(result.complete);
    EXPECT_FALSE(result.sendFailed);
    EXPECT_EQ(result.nothingToSend, numbers.empty());
    EXPECT_EQ(result.written, chosen);
    EXPECT_EQ(result.registersWritten, static_cast<int>(numbers.size()));
    EXPECT_EQ(progress.size(), numbers.size());
    EXPECT_EQ(stream, PacedStream(registers.working, NumbersIn(chosen)));
    EXPECT_EQ(fresh.clock.Elapsed(), numbers.empty() ? std::chrono::nanoseconds(0)
                                                     : SerialLink::kQuietLine + numbers.size() * std::chrono::milliseconds(40));
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const bool sent = slot >= 1 && slot <= kRegisterCount && chosen.test(static_cast<std::size_t>(slot));
      EXPECT_EQ(registers.sent.Get(slot), sent ? registers.working.Get(slot) : before.sent.Get(slot)) << slot;
    }
  }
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
