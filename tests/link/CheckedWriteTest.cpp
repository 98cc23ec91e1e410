/*
 * Drives CheckedWrite, which reads the board, writes the working table and reads the board again,
 * over a SerialLink whose port and clock belong to a simulated board. The fixture gives board and
 * panel different values, so a result shows which side it came from. The tests compare the bytes
 * sent, the verification outcome and the panel's tables with a copy taken before the call. Some
 * swap the board's behaviour at the first write byte, or request a stop from the progress
 * callback, to disturb one phase.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "link/CheckedWrite.h"

namespace vodaraded {
namespace {

using Outcome = Verification::Outcome;

// A board in virtual time whose registers differ from the panel's, and a
// panel with edits to write.
class CheckedWriteTest : public ::testing::Test {
 protected:
  // Board register n holds n while the panel wants (n * 7) % 199 - 99, which stays between -99 and
  // 99: register 12 holds 12 and is to become 84 - 99 = -15. The reference copies are taken last,
  // once both sides have their values.
  void SetUp() override {
    registers.ApplyDefaults();
    for (int n = 1; n <= kRegisterCount; ++n) {
      board.model.SetRegister(n, static_cast<std::int8_t>(n));
      registers.working.Set(n, (n * 7) % 199 - 99);
    }
    // The receive table and the parameter set (4 here, 2 on the board) get values of their own, so
    // a read that stored its answer in the panel would be noticed.
    registers.receive.Set(3, 33);
    registers.parameterSet = 4;
    board.model.SetParameterSet(2);
    onBoard = BoardTable();
    before = registers;
    ASSERT_TRUE(link.OpenPort("/dev/ttyVIRTUAL"));
  }
  RegisterTable BoardTable() const {
    RegisterTable table;
    for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, board.model.Registers()[n]);
    return table;
  }
  // The board behaves one way up to the first "M" and another from then on.
  void ChangeBehaviourAtTheWrite(BoardBehaviour first, BoardBehaviour then) {
    // The handler is replaced, not stacked: it ends in the one saved at construction, so a second
    // call drops the first switch. The behaviour changes before the board takes the byte, so the
    // first M already meets the new one.
    board.model.SetBehaviour(first);
    board.port.onWrite = [this, then](std::uint8_t byte) {
      if (byte == 'M') board.model.SetBehaviour(then);
      boardTakes(byte);
    };
  }
  // Only the write touches the tables, and only the sent one.
  void ExpectOnlySentChanged() const {
    EXPECT_EQ(registers.working, before.working);
    EXPECT_EQ(registers.receive, before.receive);
    EXPECT_EQ(registers.parameterSet, before.parameterSet);
    EXPECT_EQ(registers.sent, registers.working);
  }

  test::RecordingSink errors;
  test::VirtualBoard board;
  SerialLink link{errors, board.port, board.clock};
  // Copies the handler the port has at construction, so it must be declared after board: members
  // are initialised in order.
  const std::function<void(std::uint8_t)> boardTakes = board.port.onWrite;
  RegisterSet registers, before;
  RegisterTable onBoard;
};

TEST_F(CheckedWriteTest, ReadsBeforeAndAfterTheWriteAndChangesOnlyTheSentTable) {
  auto result = CheckedWrite(link, registers, {});
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(registers.working) + "L");
  ASSERT_TRUE(result.backup && result.backup->Complete());
  EXPECT_EQ(DifferingRegisters(result.backup->table, onBoard), std::vector<int>{});
  EXPECT_EQ(result.backup->parameterSet, 2);
  EXPECT_TRUE(result.write.complete);
  ASSERT_TRUE(result.readBack && result.readBack->Complete());
  EXPECT_EQ(DifferingRegisters(result.readBack->table, registers.working), std::vector<int>{});
  EXPECT_EQ(result.verification.outcome, Outcome::kVerified);
  EXPECT_FALSE(result.Cancelled());
  ExpectOnlySentChanged();
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CheckedWriteTest, TheReadBackNamesRegistersTheBoardDidNotTake) {
  BoardBehaviour stubborn;
  // These two keep their old values, so the read-back finds 12 where -15 was sent and 27 where 189
  // - 99 = 90 was sent.
  stubborn.ignoredRegisters = {12, 27};
  board.model.SetBehaviour(stubborn);
  auto result = CheckedWrite(link, registers, {});
  EXPECT_TRUE(result.write.complete);
  EXPECT_EQ(result.verification.outcome, Outcome::kDiffers);
  const std::vector<Mismatch> expected{{12, registers.working.Get(12), 12}, {27, registers.working.Get(27), 27}};
  EXPECT_EQ(result.verification.mismatches, expected);
  EXPECT_EQ(DescribeMismatch(expected[0]), "Register 12 (YAW / Integral): wrote -15, board holds 12");
  ExpectOnlySentChanged();
}

TEST_F(CheckedWriteTest, IncompleteReadsNeitherStopTheWriteNorPassForAVerification) {
  BoardBehaviour normal, cut, silent;
  cut.mode = BoardMode::kCutAfterLines;
  cut.lines = 7;
  silent.mode = BoardMode::kSilent;

  ChangeBehaviourAtTheWrite(cut, normal);
  auto result = CheckedWrite(link, registers, {});
  ASSERT_TRUE(result.backup);
  EXPECT_FALSE(result.backup->Complete());
  EXPECT_EQ(result.backup->read.registersReceived, 5);
  EXPECT_TRUE(result.write.complete);
  EXPECT_EQ(result.verification.outcome, Outcome::kVerified);
  ExpectOnlySentChanged();

  ChangeBehaviourAtTheWrite(normal, silent);
  // The snapshot is taken again after this edit, or the edit would look like a change made by the
  // write.
  registers.working.Set(1, 5);
  before = registers;
  result = CheckedWrite(link, registers, {});
  EXPECT_TRUE(result.backup->Complete());
  EXPECT_TRUE(result.write.complete);
  ASSERT_TRUE(result.readBack);
  EXPECT_FALSE(result.readBack->Complete());
  // A read-back without a full table names no mismatches; unreadable is kept apart from differs.
  EXPECT_EQ(result.verification, (Verification{Outcome::kUnreadable, {}}));
  ExpectOnlySentChanged();
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CheckedWriteTest, EachReadCanBeLeftOut) {
  struct Case {
    CheckedWriteOptions options;
    std::string before, after;
  };
  const Case cases[] = {{{false, false}, "", ""}, {{true, false}, "L", ""}, {{false, true}, "", "L"}};
  for (const auto& c : cases) {
    // A fresh board for each case keeps Written() to the bytes of that case alone.
    test::VirtualBoard fresh;
    SerialLink freshLink{errors, fresh.port, fresh.clock};
    ASSERT_TRUE(freshLink.OpenPort("/dev/ttyVIRTUAL"));
    auto result = CheckedWrite(freshLink, registers, c.options);
    EXPECT_EQ(fresh.port.Written(), c.before + test::WriteStream(registers.working) + c.after);
    EXPECT_EQ(result.backup.has_value(), c.options.backup);
    EXPECT_EQ(result.readBack.has_value(), c.options.verify);
    EXPECT_EQ(result.verification.outcome, c.options.verify ? Outcome::kVerified : Outcome::kNotChecked);
  }
}

TEST_F(CheckedWriteTest, NothingIsSentForValuesWithoutAWireFormOrWhenTheLineRefusesTheBackup) {
  // 100 has no wire form, and that check comes before the backup, so not even the L goes out.
  registers.working.Set(9, 100);
  auto refused = CheckedWrite(link, registers, {});
  EXPECT_EQ(refused.write.outOfRange, std::vector<int>{9});
  EXPECT_FALSE(refused.backup);
  EXPECT_EQ(board.port.Written(), "");

  registers.working.Set(9, 1);
  before = registers;
  link.ClosePort();
  auto failed = CheckedWrite(link, registers, {});
  // The backup's L already fails, and the registers are not tried after it, hence a single
  // message.
  EXPECT_TRUE(failed.write.sendFailed);
  EXPECT_EQ(failed.write.registersWritten, 0);
  EXPECT_EQ(errors.messages.size(), 1u);  // the one byte the line refused
  EXPECT_EQ(registers.sent, before.sent);
}

TEST_F(CheckedWriteTest, AStopDuringTheBackupSendsNoRegister) {
  std::stop_source stop;
  auto result = CheckedWrite(
      link, registers, {}, [&](int done) {
        if (done == 3) stop.request_stop();
      },
      stop.get_token());
  EXPECT_TRUE(result.Cancelled());
  EXPECT_EQ(result.write.registersWritten, 0);
  EXPECT_EQ(board.port.Written(), "L");
  EXPECT_EQ(registers.sent, before.sent);
  EXPECT_EQ(BoardTable(), onBoard);
}

// A stop in the write, or in the read-back after it, is the user's: the
// outcome says interrupted, not that the board could not be read.
TEST_F(CheckedWriteTest, AStopAfterTheBackupIsAnInterruptionNotAFault) {
  struct Case {
    const char* name;
    int stopAt;  // the progress count, counted over the three phases
    int written;
  };
  // Each phase reports 27 steps, so call 32 is the fifth register of the write and call 58 the
  // fourth of the read-back, when all 27 are written.
  for (const Case& c : {Case{"in the write", 27 + 5, 5}, Case{"in the read-back", 27 + 27 + 4, 27}}) {
    SCOPED_TRACE(c.name);
    int progressed = 0;
    std::stop_source stop;
    auto result = CheckedWrite(
        link, registers, {}, [&](int) {
          if (++progressed == c.stopAt) stop.request_stop();
        },
        stop.get_token());
    EXPECT_TRUE(result.Cancelled());
    EXPECT_EQ(result.write.registersWritten, c.written);
    EXPECT_EQ(result.verification.outcome, Outcome::kInterrupted);
    const WriteRecord record = result.Record(registers, "/dev/ttyX");
    EXPECT_EQ(record.registersWritten, c.written);
    ASSERT_TRUE(record.before);
    // Compared with this pass's own backup, not with onBoard: the first pass has already left five
    // new values on the board.
    EXPECT_EQ(*record.before, result.backup->table);
    registers = before;
  }
}

}  // namespace
}  // namespace vodaraded
