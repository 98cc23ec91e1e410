// The link against the simulated board on a real pseudo-terminal, at the
// line's own speed: what the virtual-time tests cannot show, the termios
// port and the board's own pacing working together.
#include <gtest/gtest.h>
#include <unistd.h>

#include "TestSupport.h"
#include "link/BoardCommands.h"
#include "link/TermiosPort.h"
#include "simulator/SimulatedBoard.h"

namespace vodaraded {
namespace {

class PtyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    registers.ApplyDefaults();
    ASSERT_TRUE(board.Started()) << board.Failure().message();
    ASSERT_TRUE(link.OpenPort(board.DevicePath()));
  }
  test::RecordingSink errors;
  test::RecordingClock clock;  // the write's pauses are skipped, the polls' waits are real
  TermiosPort port;
  SerialLink link{errors, port, clock};
  SimulatedBoard board;
  RegisterSet registers;
};

TEST_F(PtyEndToEnd, ReadWriteAndFirmwareInfo) {
  for (int n = 1; n <= kRegisterCount; ++n) board.SetRegister(n, static_cast<std::int8_t>(n - 14));
  board.SetParameterSet(6);
  ASSERT_TRUE(ReadConfiguration(link, registers).complete);
  for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(registers.working.Get(n), n - 14) << n;
  EXPECT_EQ(registers.parameterSet, 6);

  for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, (n * 13) % 199 - 99);
  ASSERT_TRUE(WriteConfiguration(link, registers).complete);
  const std::string stream = "L" + test::WriteStream(registers.working);
  for (int i = 0; i < 500 && board.Received().size() < stream.size(); ++i) usleep(2000);
  auto received = board.Received();
  EXPECT_EQ(std::string(received.begin(), received.end()), stream);
  for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(board.Registers()[n], registers.working.Get(n)) << n;

  auto info = QueryFirmwareInfo(link);
  EXPECT_EQ(info.linesReceived, 6);
  EXPECT_EQ(info.lines[0], "Quadrocopter flight control");
  EXPECT_TRUE(errors.messages.empty());
}

// The last firmware line is left on the line; the next command clears it
// away, on a real terminal device too.
TEST_F(PtyEndToEnd, LeftoversOnTheLineAreNotTakenForTheNextAnswer) {
  ASSERT_EQ(QueryFirmwareInfo(link).linesReceived, 6);
  usleep(20000);  // "ready" is in the port by now
  board.SetRegister(1, 33);
  ASSERT_TRUE(ReadConfiguration(link, registers).complete);
  EXPECT_EQ(registers.working.Get(1), 33);
}

// A read that gives up on a slow board leaves the rest of its answer on
// its way; the firmware query after it waits that out on the real line too.
TEST_F(PtyEndToEnd, AnAnswerLeftComingIsNotTakenForTheNextAnswer) {
  BoardBehaviour slow;
  slow.mode = BoardMode::kSlow;
  board.SetBehaviour(slow);
  ASSERT_FALSE(ReadConfiguration(link, registers).complete);
  auto info = QueryFirmwareInfo(link);
  EXPECT_FALSE(info.refused);
  EXPECT_EQ(info.linesReceived, 6);
  EXPECT_EQ(info.lines[0], "Quadrocopter flight control");
  EXPECT_EQ(info.lines[5], "ready");
}

TEST_F(PtyEndToEnd, AHangUpFailsTheReadAndKeepsTheTables) {
  BoardBehaviour behaviour;
  behaviour.mode = BoardMode::kHangUp;
  behaviour.lines = 10;
  board.SetBehaviour(behaviour);
  RegisterSet before = registers;
  auto result = ReadConfiguration(link, registers);
  EXPECT_FALSE(result.complete);
  // Eight register lines go out before the line drops; on a starved
  // machine the drop can overtake some of them on their way.
  EXPECT_LE(result.registersReceived, 8);
  EXPECT_EQ(registers.working, before.working);
}

}  // namespace
}  // namespace vodaraded
