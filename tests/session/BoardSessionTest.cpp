#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "session/BoardSession.h"

namespace vodaraded {
namespace {

// A session with its history in a fresh folder, and a board in virtual time
// that holds 1..27 in its registers.
class BoardSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n));
    ASSERT_TRUE(link.OpenPort("/dev/ttyVIRTUAL"));
  }
  template <typename Outcome>
  Outcome Run(const Sequence<Outcome>& sequence) {
    return sequence(link, {}, [](int, int) {});
  }
  ReadOutcome ReadAndTake() {
    ReadOutcome read = Run(session.ReadBoard());
    session.TakeRead(read);
    return read;
  }
  std::vector<HistoryKind> Kinds() {
    std::vector<HistoryKind> kinds;
    for (const auto& entry : history.List().entries) kinds.push_back(entry.kind);
    return kinds;
  }

  test::TempDir dir;
  HistoryStore history{dir.Path()};
  BoardSession session{history};
  test::RecordingSink errors;
  test::VirtualBoard board;
  SerialLink link{errors, board.port, board.clock};
};

// A read is kept and taken; a write of three edits sends just those, keeps
// the board as it was before them and what it holds after, and leaves
// nothing unkept. A second write with nothing changed sends no "M" and its
// read is kept as a read.
TEST_F(BoardSessionTest, AReadAndACheckedWriteAreKeptAndOnlyTheEditsGoOut) {
  const ReadOutcome read = ReadAndTake();
  ASSERT_TRUE(read.Complete());
  EXPECT_NE(read.keptAs, 0);
  EXPECT_EQ(session.Working().Get(5), 5);
  EXPECT_FALSE(session.HoldsUnkeptValues());

  RegisterTable edited = session.Working();
  for (int n : {3, 7, 12}) edited.Set(n, -n);
  session.SetWorking(edited);
  EXPECT_TRUE(session.HoldsUnkeptValues());
  const std::size_t before = board.port.Written().size();
  auto plan = session.PlanWrite();
  ASSERT_FALSE(plan.Refused());
  const WriteOutcome write = Run(plan.sequence);
  session.TakeWrite(write);
  EXPECT_EQ(board.port.Written().substr(before), "L" + test::WriteStream(edited, MaskOf({3, 7, 12})) + "L");
  EXPECT_EQ(write.status, WriteStatus::kComplete);
  EXPECT_EQ(write.verification.outcome, Verification::Outcome::kVerified);
  for (int n = 1; n <= kRegisterCount; ++n) EXPECT_EQ(board.model.Registers()[n], edited.Get(n)) << n;
  EXPECT_EQ(session.LastWritten(), session.Working());
  EXPECT_FALSE(session.HoldsUnkeptValues());

  const auto entries = history.List().entries;
  ASSERT_EQ(entries.size(), 3u);  // newest first
  EXPECT_EQ(entries[0].id, write.keptAs);
  EXPECT_EQ(entries[0].commandsSent, 3);
  EXPECT_EQ(entries[0].registers.Get(7), -7);
  EXPECT_EQ(entries[1].registers.Get(7), 7);

  const std::size_t again = board.port.Written().size();
  const WriteOutcome nothing = Run(session.PlanWrite().sequence);
  EXPECT_EQ(nothing.status, WriteStatus::kNothingToSend);
  EXPECT_EQ(board.port.Written().substr(again), "L");
  EXPECT_EQ(Kinds(), (std::vector<HistoryKind>{HistoryKind::kRead, HistoryKind::kWrite, HistoryKind::kBeforeWrite,
                                               HistoryKind::kRead}));
  EXPECT_TRUE(errors.messages.empty());
}

// A value the two-digit wire form cannot carry refuses the write before any
// byte: no sequence, nothing sent, nothing kept. Left out of the chosen
// registers, it does not stand in the way.
TEST_F(BoardSessionTest, AValueTheWireCannotCarryRefusesTheWholeWrite) {
  EnteredValues entered = EnteredValuesOf(session.Working());
  entered[5] = 150;
  entered[9] = -100;
  auto plan = session.PlanWrite(entered);
  EXPECT_TRUE(plan.Refused());
  EXPECT_EQ(plan.outOfRange, (std::vector<int>{5, 9}));
  EXPECT_FALSE(plan.sequence);
  EXPECT_EQ(board.port.Written(), "");
  EXPECT_TRUE(history.List().entries.empty());
  EXPECT_FALSE(session.PlanWrite(entered, MaskOf({1, 2})).Refused());
}

// Of a read cut short only the registers that came are taken, and only
// when asked; nothing of it is kept.
TEST_F(BoardSessionTest, AReadCutShortTakesOnlyWhatCame) {
  BoardBehaviour cut;
  cut.mode = BoardMode::kCutAfterLines;
  cut.lines = 10;  // the banner, the parameter line and 8 registers
  board.model.SetBehaviour(cut);
  const RegisterTable start = session.Working();
  const ReadOutcome read = Run(session.ReadBoard());
  session.TakeRead(read);
  EXPECT_FALSE(read.Complete());
  EXPECT_EQ(read.received, MaskOf({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(session.Working(), start);
  EXPECT_FALSE(session.LastRead());
  session.TakeReceived(read);
  for (int n = 1; n <= kRegisterCount; ++n)
    EXPECT_EQ(session.Working().Get(n), n <= 8 ? n : start.Get(n)) << n;
  EXPECT_TRUE(history.List().entries.empty());
}

// The quit guard asks only about values kept nowhere: not those the panel
// started with, nor those last saved to or loaded whole from a file; an
// edit taken back is kept again.
TEST_F(BoardSessionTest, TheQuitGuardKnowsWhereValuesAreKept) {
  EXPECT_FALSE(session.HoldsUnkeptValues());
  RegisterTable edited = session.Working();
  edited.Set(4, 44);
  session.SetWorking(edited);
  EXPECT_TRUE(session.HoldsUnkeptValues());
  const std::string path = (dir / "kept.ivk").string();
  ASSERT_FALSE(session.SaveFile(path));
  EXPECT_FALSE(session.HoldsUnkeptValues());
  edited.Set(4, 45);
  session.SetWorking(edited);
  EXPECT_TRUE(session.HoldsUnkeptValues());
  const FileOutcome file = session.ReadFile(path);
  ASSERT_TRUE(file.Complete());
  session.TakeFile(file);
  EXPECT_EQ(session.Working().Get(4), 44);
  EXPECT_FALSE(session.HoldsUnkeptValues());
}

}  // namespace
}  // namespace vodaraded
