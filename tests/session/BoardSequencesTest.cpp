/*
 * Runs CheckedWrite against a virtual board and checks both the bytes on the line and the outcome
 * it returns. The sequence reads the board with "L", sends the registers as "M" commands, then
 * reads again and compares. SetUp fills the board model and the request and opens the link, so a
 * test only bends one part: the board's behaviour, the options, the keeping hooks or the stop
 * token. Tests that loop over cases needing an unwritten board build a fresh board and link for
 * each case.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "session/BoardSequences.h"

namespace vodaraded {
namespace {

using Outcome = Verification::Outcome;

// A board in virtual time whose registers differ from the panel's, and a
// panel with edits to write.
class CheckedWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSet defaults;
    defaults.ApplyDefaults();
    request.sent = defaults.sent;
    for (int n = 1; n <= kRegisterCount; ++n) {
      board.model.SetRegister(n, static_cast<std::int8_t>(n));
      // For 1..27 this is 7n - 99, from -92 to 90, so it fits two digits. It never equals n, which
      // the board holds, nor a default of 0, 1 or 5, so a register left unwritten shows up in a
      // comparison.
      request.working.Set(n, (n * 7) % 199 - 99);
    }
    request.parameterSet = 4;
    board.model.SetParameterSet(2);
    // Kept as a copy, because a write changes the model that tests later compare with it.
    onBoard = BoardTable();
    ASSERT_TRUE(link.OpenPort("/dev/ttyVIRTUAL"));
  }
  RegisterTable BoardTable() const {
    RegisterTable table;
    for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, board.model.Registers()[n]);
    return table;
  }
  // The board behaves one way up to the first "M" and another from then on.
  void ChangeBehaviourAtTheWrite(BoardBehaviour first, BoardBehaviour then) {
    board.model.SetBehaviour(first);
    // The switch comes before the byte is handed on, so the board already handles the first "M"
    // the new way. The byte goes to the saved handler, so a second call of this method replaces
    // the hook instead of wrapping it.
    board.port.onWrite = [this, then](std::uint8_t byte) {
      if (byte == 'M') board.model.SetBehaviour(then);
      boardTakes(byte);
    };
  }

  test::RecordingSink errors;
  test::VirtualBoard board;
  SerialLink link{errors, board.port, board.clock};
  // Copied when the fixture is built, before a test replaces onWrite; it must stay declared after
  // board.
  const std::function<void(std::uint8_t)> boardTakes = board.port.onWrite;
  WriteRequest request;
  RegisterTable onBoard;
};

TEST_F(CheckedWriteTest, ReadsBeforeAndAfterTheWrite) {
  auto result = CheckedWrite(link, request);
  EXPECT_EQ(board.port.Written(), "L" + test::WriteStream(request.working) + "L");
  ASSERT_TRUE(result.before && result.before->Complete());
  EXPECT_EQ(result.before->table, onBoard);
  EXPECT_EQ(result.before->parameterSet, 2);
  EXPECT_EQ(result.status, WriteStatus::kComplete);
  EXPECT_EQ(result.sent, AllRegisters());
  ASSERT_TRUE(result.readBack && result.readBack->Complete());
  EXPECT_EQ(DifferingRegisters(result.readBack->table, request.working), std::vector<int>{});
  EXPECT_EQ(result.verification.outcome, Outcome::kVerified);
  EXPECT_EQ(DifferingRegisters(result.sentTable, request.working), std::vector<int>{});
  EXPECT_EQ(result.boardKnown, AllRegisters());
  EXPECT_FALSE(result.Stopped());
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CheckedWriteTest, TheReadBackNamesRegistersTheBoardDidNotTake) {
  BoardBehaviour stubborn;
  stubborn.ignoredRegisters = {12, 27};
  board.model.SetBehaviour(stubborn);
  auto result = CheckedWrite(link, request);
  EXPECT_EQ(result.status, WriteStatus::kComplete);
  EXPECT_EQ(result.verification.outcome, Outcome::kDiffers);
  // Each entry holds the register, the value wanted and the value read: {12, -15, 12}, since 12 *
  // 7 - 99 = -15 and the board still has its starting 12. The status stays complete because every
  // command went out.
  const std::vector<Mismatch> expected{{12, request.working.Get(12), 12}, {27, request.working.Get(27), 27}};
  EXPECT_EQ(result.verification.mismatches, expected);
  // What the board holds now is what it read back.
  EXPECT_EQ(result.boardNow.Get(12), 12);
}

TEST_F(CheckedWriteTest, IncompleteReadsNeitherStopTheWriteNorPassForAVerification) {
  BoardBehaviour normal, cut, silent;
  cut.mode = BoardMode::kCutAfterLines;
  cut.lines = 7;
  silent.mode = BoardMode::kSilent;

  ChangeBehaviourAtTheWrite(cut, normal);
  auto result = CheckedWrite(link, request);
  ASSERT_TRUE(result.before);
  EXPECT_FALSE(result.before->Complete());
  // Two of the seven lines come before the registers, which leaves 5.
  EXPECT_EQ(result.before->Received(), 5);
  EXPECT_EQ(result.status, WriteStatus::kComplete);
  EXPECT_EQ(result.verification.outcome, Outcome::kVerified);

  ChangeBehaviourAtTheWrite(normal, silent);
  // The first round left the board holding request.working, so register 1 gets a value the board
  // lacks.
  request.working.Set(1, 5);
  result = CheckedWrite(link, request);
  EXPECT_TRUE(result.before->Complete());
  EXPECT_EQ(result.status, WriteStatus::kComplete);
  ASSERT_TRUE(result.readBack);
  EXPECT_FALSE(result.readBack->Complete());
  // A silent board yields no mismatches, as there are no values to compare.
  EXPECT_EQ(result.verification, (Verification{Outcome::kUnreadable, {}}));
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CheckedWriteTest, EachReadCanBeLeftOut) {
  struct Case {
    SequenceOptions options;
    std::string before, after;
  };
  // The options are backup, then verify: {true, false} expects an "L" only before the write.
  const Case cases[] = {{{false, false}, "", ""}, {{true, false}, "L", ""}, {{false, true}, "", "L"}};
  for (const auto& c : cases) {
    test::VirtualBoard fresh;
    SerialLink freshLink{errors, fresh.port, fresh.clock};
    ASSERT_TRUE(freshLink.OpenPort("/dev/ttyVIRTUAL"));
    request.options = c.options;
    auto result = CheckedWrite(freshLink, request);
    EXPECT_EQ(fresh.port.Written(), c.before + test::WriteStream(request.working) + c.after);
    EXPECT_EQ(result.before.has_value(), c.options.backup);
    EXPECT_EQ(result.readBack.has_value(), c.options.verify);
    EXPECT_EQ(result.verification.outcome, c.options.verify ? Outcome::kVerified : Outcome::kNotChecked);
  }
}

TEST_F(CheckedWriteTest, NothingIsSentWhenTheLineRefusesTheBackup) {
  link.ClosePort();
  auto failed = CheckedWrite(link, request);
  EXPECT_EQ(failed.status, WriteStatus::kFailed);
  EXPECT_TRUE(failed.sent.none());
  EXPECT_EQ(errors.messages.size(), 1u);  // the one byte the line refused
  // With nothing sent, the record of what was last sent must stay as the request had it.
  EXPECT_EQ(failed.sentTable, request.sent);
}

// The board's old configuration is kept before the first "M" goes out, so
// whatever ends the program after that, it is not lost.
TEST_F(CheckedWriteTest, TheBackupIsKeptBeforeTheFirstCommand) {
  std::string writtenWhenKept;
  int keptAfter = 0;
  WriteKeeping keeping;
  keeping.before = [&](const ReadOutcome& before, bool nothingToSend) -> std::optional<HistoryTrouble> {
    EXPECT_EQ(before.table, onBoard);
    EXPECT_FALSE(nothingToSend);
    writtenWhenKept = board.port.Written();
    return std::nullopt;
  };
  keeping.after = [&](const WriteOutcome& write) -> std::optional<HistoryTrouble> {
    ++keptAfter;
    EXPECT_EQ(write.sent, AllRegisters());
    return HistoryTrouble{std::make_error_code(std::errc::no_space_on_device), "/history"};
  };
  auto result = CheckedWrite(link, request, keeping);
  // Only the backup's "L" had gone out when the hook ran, so the keeping comes between the read
  // and the first "M".
  EXPECT_EQ(writtenWhenKept, "L");
  EXPECT_EQ(keptAfter, 1);
  ASSERT_TRUE(result.history);
  EXPECT_EQ(result.history->error, std::errc::no_space_on_device);
}

TEST_F(CheckedWriteTest, AStopDuringTheBackupSendsNoRegister) {
  std::stop_source stop;
  auto result = CheckedWrite(
      link, request, {},
      [&](int done, int) {
        if (done == 3) stop.request_stop();
      },
      stop.get_token());
  EXPECT_TRUE(result.Stopped());
  EXPECT_TRUE(result.sent.none());
  EXPECT_EQ(board.port.Written(), "L");
  EXPECT_EQ(result.sentTable, request.sent);
  EXPECT_EQ(BoardTable(), onBoard);
}

// A stop in the write, or in the read-back after it, is the user's: the
// outcome says interrupted, not that the board could not be read. The
// progress counts the three parts as one run that never goes back.
TEST_F(CheckedWriteTest, AStopAfterTheBackupIsAnInterruptionNotAFault) {
  struct Case {
    const char* name;
    int stopAt;  // the progress count, counted over the three parts
    int written;
  };
  // Each part is 27 steps: 32 is the fifth register sent, so 5 are written; 58 is the fourth step
  // of the read-back, when all 27 have gone out.
  for (const Case& c : {Case{"in the write", 27 + 5, 5}, Case{"in the read-back", 27 + 27 + 4, 27}}) {
    SCOPED_TRACE(c.name);
    test::VirtualBoard fresh;
    SerialLink freshLink{errors, fresh.port, fresh.clock};
    ASSERT_TRUE(freshLink.OpenPort("/dev/ttyVIRTUAL"));
    for (int n = 1; n <= kRegisterCount; ++n) fresh.model.SetRegister(n, onBoard.Get(n));
    int last = 0;
    std::stop_source stop;
    auto result = CheckedWrite(
        freshLink, request, {},
        [&](int done, int total) {
          EXPECT_GE(done, last);
          EXPECT_EQ(total, 3 * kRegisterCount);
          last = done;
          if (done == c.stopAt) stop.request_stop();
        },
        stop.get_token());
    EXPECT_TRUE(result.Stopped());
    EXPECT_EQ(static_cast<int>(result.sent.count()), c.written);
    EXPECT_EQ(result.verification.outcome, Outcome::kInterrupted);
    ASSERT_TRUE(result.before);
    EXPECT_EQ(result.before->table, onBoard);
  }
}

}  // namespace
}  // namespace vodaraded
