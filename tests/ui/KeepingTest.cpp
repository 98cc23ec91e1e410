// Undo and redo, the history, the checks around a write, comparing and the
// question on closing: the window on a board in virtual time, with its data
// and config folders in a fresh temporary folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <sys/stat.h>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "VirtualTime.h"
#include "dialogs/CompareDialog.h"
#include "dialogs/DialogIds.h"
#include "dialogs/HistoryDialog.h"
#include "files/ChannelSetFile.h"
#include "files/HistoryStore.h"
#include "ui/CommandIds.h"

namespace vodaraded {
namespace {

namespace fs = std::filesystem;
const QColor kGreen(0, 255, 0), kRed(255, 0, 0);

// Points the data and config folders at a fresh folder while it lives.
struct PrivateFolders {
  PrivateFolders() {
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  fs::path History() const { return dir / "data" / "vodaraded"; }
  test::TempDir dir;
};

RegisterTable BoardValues() {
  RegisterTable table;
  for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, (n * 3) % 40 - 9);
  table.Set(16, 0x05);
  return table;
}

// The private data and settings folders come before the window, which
// reads its settings when it is made.
struct KeptFolders {
  PrivateFolders folders;
};

class KeepingTest : public ::testing::Test, protected KeptFolders, protected test::WindowOnVirtualBoard {
 protected:
  KeepingTest() {
    for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, BoardValues().Get(n));
    window.show();
    QApplication::setActiveWindow(&window);
    [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&window, 2000);
    window.OpenPort("/dev/ttyVIRTUAL");
  }

  RegisterBox* Box(int id) { return window.Panel()->Box(id); }
  // Runs the window's board command and waits until its sequence has ended.
  static void Run(MainWindow& which, int command) {
    which.Dispatch(command);
    EXPECT_TRUE(test::WaitForSequence(which)) << command;
  }
  // A progress window takes the activation with it when it goes, on the
  // offscreen platform; shortcuts need it back.
  void Activate() {
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
  }
  FlagToggle* Toggle(int id) { return window.Panel()->Toggle(id); }
  QColor Colour(int id) { return Box(id)->palette().color(QPalette::Text); }
  RegisterTable OnBoard() const {
    RegisterTable table;
    for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, board.model.Registers()[n]);
    return table;
  }
  std::vector<HistoryRecord> Entries() { return HistoryStore(folders.History()).List().entries; }
  // The rows of a compare dialog: number, label, panel value, other value.
  static std::vector<std::vector<QString>> Rows(QDialog* dialog) {
    auto* table = FindControl<QTableWidget>(dialog, ids::kCompareTable);
    std::vector<std::vector<QString>> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
      rows.emplace_back();
      for (int column = 0; column < table->columnCount(); ++column) rows.back().push_back(table->item(row, column)->text());
    }
    return rows;
  }

};

TEST_F(KeepingTest, EveryKindOfChangeIsOneStepBackAndForth) {
  ASSERT_TRUE(window.isActiveWindow());
  QUndoStack& undo = *window.findChild<QUndoStack*>();
  const RegisterTable start = registers.working;

  // Typing merges while the box keeps the focus, and only then.
  Box(1003)->setFocus();
  QTest::keyClicks(Box(1003), "42");
  Box(1006)->setFocus();
  QTest::keyClicks(Box(1006), "7");
  Box(1003)->setFocus();
  QTest::keyClick(Box(1003), Qt::Key_Up);  // a spinner step
  EXPECT_EQ(registers.working.Get(1), 43);
  EXPECT_EQ(undo.count(), 3);
  QTest::mouseClick(Toggle(1035), Qt::LeftButton);
  EXPECT_EQ(undo.count(), 4);

  files.next = QString::fromStdString((folders.dir / "set.ivk").string());
  RegisterTable inFile = start;
  inFile.Set(26, -30);
  test::WriteFile(folders.dir / "set.ivk", "[ChannelSet]\nRegister 26=-30\n");  // the rest keeps the panel's
  const RegisterTable beforeLoad = registers.working;
  window.Dispatch(ids::kLoad);
  EXPECT_EQ(registers.working.Get(26), -30);
  Run(window, ids::kReadButton);
  EXPECT_EQ(DifferingRegisters(registers.working, BoardValues()), std::vector<int>{});
  EXPECT_EQ(Box(1003)->text(), QString::number(BoardValues().Get(1)));
  EXPECT_EQ(undo.count(), 6);

  // Undo walks back through the read, the load, the toggle and the edits,
  // with the boxes, toggles, captions and colours following.
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working.Get(26), -30);
  EXPECT_EQ(Box(1003)->text(), "43");
  EXPECT_EQ(Colour(1003), kRed);
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working, beforeLoad);
  EXPECT_TRUE(Toggle(1035)->isChecked());
  Activate();
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(Toggle(1035)->isChecked());
  EXPECT_EQ(Toggle(1035)->text(), "Fly as +");
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(Box(1003)->text(), "42");
  window.Dispatch(ids::kUndo);
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working, start);
  EXPECT_EQ(Colour(1003), kGreen);
  EXPECT_FALSE(window.findChild<QAction*>(ControlName(ids::kUndo))->isEnabled());

  // Redo brings them back, the read last.
  for (int i = 0; i < 5; ++i) window.Dispatch(ids::kRedo);
  EXPECT_EQ(registers.working.Get(26), -30);
  QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(DifferingRegisters(registers.working, BoardValues()), std::vector<int>{});
  EXPECT_TRUE(Toggle(1035)->isChecked());  // register 16 = 0x05 from the board
  EXPECT_FALSE(window.findChild<QAction*>(ControlName(ids::kRedo))->isEnabled());

  // The reverts are single steps too.
  Box(1003)->setText("11");
  window.Dispatch(ids::kRevertToWritten);
  EXPECT_EQ(registers.working, registers.sent);
  for (auto* box : window.Panel()->Boxes()) EXPECT_EQ(box->palette().color(QPalette::Text), kGreen);
  window.Dispatch(ids::kRevertToRead);
  EXPECT_EQ(DifferingRegisters(registers.working, BoardValues()), std::vector<int>{});
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working, registers.sent);
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working.Get(1), 11);
}

TEST_F(KeepingTest, InsideABoxItsOwnUndoComesFirst) {
  ASSERT_TRUE(window.isActiveWindow());
  QTest::mouseClick(Toggle(1036), Qt::LeftButton);
  auto* box = Box(1012);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "12");
  EXPECT_EQ(registers.working.Get(4), 12);

  // The box takes back its own typing, and the panel follows.
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "1");
  EXPECT_EQ(registers.working.Get(4), 1);
  EXPECT_TRUE(Toggle(1036)->isChecked());
  // With nothing of its own left, the key undoes the window's last step.
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(Toggle(1036)->isChecked());
  EXPECT_EQ(box->text(), "1");
  EXPECT_TRUE(box->hasFocus());
  // Redo goes the same way: the box's own first.
  window.Dispatch(ids::kRedo);
  EXPECT_TRUE(Toggle(1036)->isChecked());
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(box->text(), "12");
  EXPECT_EQ(registers.working.Get(4), 12);
  EXPECT_TRUE(Toggle(1036)->isChecked());
}

TEST_F(KeepingTest, ReadsAndWritesAreKeptInTheHistory) {
  Run(window, ids::kReadButton);
  Box(1008)->setText("55");  // YAW / Integral, which the board will not take
  Box(1003)->setText("-5");
  BoardBehaviour stubborn;
  stubborn.ignoredRegisters = {12};
  board.model.SetBehaviour(stubborn);
  const RegisterTable sent = registers.working;
  Run(window, ids::kWriteButton);

  // Only the two registers the board holds otherwise go out.
  EXPECT_EQ(board.port.Written(), "L" + std::string("L") + test::WriteStream(sent, MaskOf({1, 12})) + "L");
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "la carte n'a pas pris toutes les valeurs");
  EXPECT_EQ(errors.messages[0].detail,
            "Register 12 (YAW / Integral): wrote 55, board holds " + std::to_string(BoardValues().Get(12)));
  EXPECT_EQ(registers.working, sent);  // neither read touched the panel
  EXPECT_EQ(OnBoard().Get(1), -5);

  auto entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, HistoryKind::kWrite);
  EXPECT_EQ(entries[0].verification.outcome, Verification::Outcome::kDiffers);
  EXPECT_EQ(entries[0].port, "/dev/ttyVIRTUAL");
  EXPECT_EQ(entries[1].kind, HistoryKind::kBeforeWrite);
  EXPECT_EQ(entries[2].kind, HistoryKind::kRead);
  EXPECT_EQ(entries[0].registers, sent);
  EXPECT_EQ(entries[0].commandsSent, 2);
  EXPECT_EQ(entries[1].registers, BoardValues());

  // An incomplete backup is noted in the status line and the write goes on.
  BoardBehaviour cut;
  cut.mode = BoardMode::kCutAfterLines;
  cut.lines = 4;
  board.model.SetBehaviour(cut);
  Box(1003)->setText("6");
  Run(window, ids::kWriteButton);
  EXPECT_EQ(OnBoard().Get(1), 6);
  EXPECT_TRUE(window.statusBar()->currentMessage().contains(QStringLiteral("Sauvegarde avant ecriture incomplete")))
      << window.statusBar()->currentMessage().toStdString();
  EXPECT_TRUE(window.statusBar()->currentMessage().contains(QStringLiteral("Verification impossible")));
  entries = Entries();
  ASSERT_EQ(entries.size(), 4u);  // the write alone
  EXPECT_EQ(entries[0].verification.outcome, Verification::Outcome::kUnreadable);
  EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(KeepingTest, AHistoryThatCannotBeKeptIsReportedOnceAndTheReadsGoOn) {
  test::WriteFile(folders.dir / "data", "not a folder\n");
  HistoryStore unkept(HistoryStore::DefaultFolder());
  BoardSession elsewhere(unkept);
  MainWindow other{{elsewhere, link, messages, idle, files}};
  for (int value : {7, 8}) {
    board.model.SetRegister(1, static_cast<std::int8_t>(value));
    Run(other, ids::kReadButton);
    EXPECT_EQ(other.Panel()->Box(1003)->text(), QString::number(value));
  }
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "historique impossible a garder");
}

TEST_F(KeepingTest, TheChecksCanBeSwitchedOffAndStaySo) {
  test::WithDialog(window, ids::kOptions, [](QDialog* dialog) {
    for (int id : {ids::kBackupCheck, ids::kVerifyCheck}) {
      auto* check = FindControl<QCheckBox>(dialog, id);
      ASSERT_NE(check, nullptr) << id;
      EXPECT_TRUE(check->isChecked());
      QTest::mouseClick(check, Qt::LeftButton);
    }
    test::Click(dialog, ids::kOk);
  });
  Run(window, ids::kWriteButton);
  EXPECT_EQ(board.port.Written(), test::WriteStream(registers.working));
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].verification.outcome, Verification::Outcome::kNotChecked);

  // Kept in the config folder for the next start; the power-off option is not.
  test::WithDialog(window, ids::kOptions, [](QDialog* dialog) {
    QTest::mouseClick(FindControl<QCheckBox>(dialog, ids::kPowerOffCheck), Qt::LeftButton);
    test::Click(dialog, ids::kOk);
  });
  HistoryStore nextHistory(HistoryStore::DefaultFolder());
  BoardSession nextSession(nextHistory);
  MainWindow next{{nextSession, link, messages, idle, files}};
  EXPECT_FALSE(nextSession.options.backup);
  EXPECT_FALSE(nextSession.options.verify);
  test::WithDialog(next, ids::kOptions, [](QDialog* dialog) {
    EXPECT_TRUE(FindControl<QCheckBox>(dialog, ids::kPowerOffCheck)->isChecked());
    EXPECT_FALSE(FindControl<QCheckBox>(dialog, ids::kBackupCheck)->isChecked());
    test::Click(dialog, ids::kOk);
  });
  EXPECT_TRUE(fs::exists(folders.dir / "config" / "vodaraded" / "vodaraded.conf"));
}

// A settings file that is no regular file, a FIFO say, would hold the
// window in its start for ever: it is said once, and the defaults are used.
TEST_F(KeepingTest, ASettingsFileThatIsNoFileIsLeftAlone) {
  fs::create_directories(folders.dir / "config" / "vodaraded");
  const fs::path conf = folders.dir / "config" / "vodaraded" / "vodaraded.conf";
  ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
  HistoryStore nextHistory(HistoryStore::DefaultFolder());
  BoardSession nextSession(nextHistory);
  MainWindow next{{nextSession, link, messages, idle, files}};
  EXPECT_TRUE(next.statusBar()->currentMessage().contains(QStringLiteral("Settings not read")))
      << next.statusBar()->currentMessage().toStdString();
  EXPECT_EQ(nextSession.options, SequenceOptions{});
  // A change of the options is not saved there either.
  test::WithDialog(next, ids::kOptions, [](QDialog* dialog) {
    QTest::mouseClick(FindControl<QCheckBox>(dialog, ids::kBackupCheck), Qt::LeftButton);
    test::Click(dialog, ids::kOk);
  });
  EXPECT_FALSE(nextSession.options.backup);
  EXPECT_EQ(fs::status(conf).type(), fs::file_type::fifo);
}

TEST_F(KeepingTest, CompareWithAFileAndWithTheBoard) {
  RegisterTable file = registers.working;
  file.Set(12, 55);
  file.Set(27, -3);
  ASSERT_TRUE(SaveChannelSet(folders.dir / "other.ivk", file));
  files.next = QString::fromStdString((folders.dir / "other.ivk").string());
  std::vector<std::vector<QString>> rows;
  test::WithDialog(window, ids::kCompareWithFile, [&](QDialog* dialog) {
    rows = Rows(dialog);
    test::Click(dialog, ids::kCancel);
  });
  const std::vector<std::vector<QString>> expected{{"12", "YAW / Integral", "0", "55"}, {"27", "compass", "0", "-3"}};
  EXPECT_EQ(rows, expected);
  const RegisterTable start = registers.working;
  EXPECT_EQ(window.findChild<QUndoStack*>()->count(), 0);

  // Taking the values is one step that undo takes back.
  test::WithDialog(window, ids::kCompareWithFile, [&](QDialog* dialog) { test::Click(dialog, ids::kTakeValues); });
  EXPECT_EQ(registers.working, file);
  EXPECT_EQ(Box(1008)->text(), "55");
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working, start);

  // The board is read without touching any table.
  board.model.SetParameterSet(6);
  const RegisterSet before = registers;
  test::WithDialog(window, ids::kCompareWithBoard, [&](QDialog* dialog) {
    rows = Rows(dialog);
    test::Click(dialog, ids::kCancel);
  });
  EXPECT_EQ(board.port.Written(), "L");
  EXPECT_EQ(rows.size(), DifferingRegisters(start, BoardValues()).size());
  EXPECT_EQ(rows[0], (std::vector<QString>{"1", "ROLL / Proportional", "0", QString::number(BoardValues().Get(1))}));
  EXPECT_EQ(registers.working, before.working);
  EXPECT_EQ(registers.receive, before.receive);
  EXPECT_EQ(registers.sent, before.sent);
  EXPECT_EQ(registers.parameterSet, 1);
  ASSERT_EQ(Entries().size(), 1u);  // a complete read of the board
  test::WithDialog(window, ids::kCompareWithBoard, [&](QDialog* dialog) { test::Click(dialog, ids::kTakeValues); });
  EXPECT_EQ(DifferingRegisters(registers.working, BoardValues()), std::vector<int>{});
  EXPECT_EQ(registers.receive, before.receive);
  EXPECT_TRUE(errors.messages.empty());
}

// Only the ticked rows are taken, or written to the board: a file's values
// come onto the panel and go out; against the board, the panel's own go.
TEST_F(KeepingTest, TickedRowsAreTakenOrWritten) {
  RegisterTable file = registers.working;
  file.Set(12, 55);
  file.Set(27, -3);
  file.Set(3, 9);
  ASSERT_TRUE(SaveChannelSet(folders.dir / "other.ivk", file));
  files.next = QString::fromStdString((folders.dir / "other.ivk").string());
  auto untick = [](QDialog* dialog, int row) {
    FindControl<QTableWidget>(dialog, ids::kCompareTable)->item(row, 0)->setCheckState(Qt::Unchecked);
  };
  const RegisterTable start = registers.working;
  test::WithDialog(window, ids::kCompareWithFile, [&](QDialog* dialog) {
    untick(dialog, 0);  // register 3
    test::Click(dialog, ids::kTakeValues);
  });
  EXPECT_EQ(registers.working.Get(3), start.Get(3));
  EXPECT_EQ(registers.working.Get(12), 55);
  EXPECT_EQ(registers.working.Get(27), -3);

  // Register 12 only, from the file to the board, checked before and after.
  window.Dispatch(ids::kUndo);
  const std::string before = board.port.Written();
  test::WithDialog(window, ids::kCompareWithFile, [&](QDialog* dialog) {
    untick(dialog, 0);
    untick(dialog, 2);  // register 27
    test::Click(dialog, ids::kWriteTicked);
  });
  ASSERT_TRUE(test::WaitForSequence(window));
  EXPECT_EQ(board.port.Written().substr(before.size()), "L" + test::WriteStream(file, MaskOf({12})) + "L");
  EXPECT_EQ(OnBoard().Get(12), 55);
  EXPECT_EQ(registers.working.Get(12), 55);
  EXPECT_EQ(Colour(1008), kGreen);

  // Against the board, the panel's value of a ticked row goes out.
  Box(1003)->setText("17");
  Box(1006)->setText("18");
  test::WithDialog(window, ids::kCompareWithBoard, [&](QDialog* dialog) {
    auto* table = FindControl<QTableWidget>(dialog, ids::kCompareTable);
    for (int row = 0; row < table->rowCount(); ++row)
      if (table->item(row, 0)->text() != "1") untick(dialog, row);
    test::Click(dialog, ids::kWriteTicked);
  });
  ASSERT_TRUE(test::WaitForSequence(window));
  EXPECT_EQ(OnBoard().Get(1), 17);
  EXPECT_NE(OnBoard().Get(2), 18);
  EXPECT_EQ(registers.working.Get(2), 18);
  EXPECT_TRUE(errors.messages.empty());
}

// The README's picture of the compare dialog: a read, three edits, then a
// comparison with the board.
TEST_F(KeepingTest, CompareScreenshot) {
  Run(window, ids::kReadButton);
  Box(1003)->setText("14");
  Box(1014)->setText("8");
  Box(1026)->setText("-20");
  std::vector<std::vector<QString>> rows;
  test::WithDialog(window, ids::kCompareWithBoard, [&](QDialog* dialog) {
    rows = Rows(dialog);
    const QString path = qEnvironmentVariable("VODARADED_SCREENSHOT_COMPARE");
    if (!path.isEmpty()) {
      EXPECT_TRUE(dialog->grab().save(path));
    }
    test::Click(dialog, ids::kCancel);
  });
  const auto held = [](int n) { return QString::number(BoardValues().Get(n)); };
  EXPECT_EQ(rows, (std::vector<std::vector<QString>>{{"1", "ROLL / Proportional", "14", held(1)},
                                                     {"14", "YAW / Limiter", "8", held(14)},
                                                     {"26", "factor for the camera", "-20", held(26)}}));
}

TEST_F(KeepingTest, TheHistoryListsNewestFirstAndComparesOrLoads) {
  Run(window, ids::kReadButton);
  Box(1003)->setText("20");
  Run(window, ids::kWriteButton);  // before write, then the write
  Box(1003)->setText("21");
  std::vector<QString> kinds, differing;
  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    auto* list = FindControl<QTableWidget>(dialog, ids::kHistoryList);
    for (int row = 0; row < list->rowCount(); ++row) {
      kinds.push_back(list->item(row, 1)->text());
      differing.push_back(list->item(row, 2)->text());
    }
    test::Click(dialog, ids::kCancel);
  });
  EXPECT_EQ(kinds, (std::vector<QString>{"write, verified, 1 sent", "before write", "read"}));
  EXPECT_EQ(differing, (std::vector<QString>{"1", "1", "1"}));

  // Compare with the oldest entry, the read, then load it.
  std::vector<std::vector<QString>> rows;
  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    if (auto* list = qobject_cast<HistoryDialog*>(dialog)) {
      FindControl<QTableWidget>(list, ids::kHistoryList)->selectRow(2);
      test::Click(list, ids::kHistoryCompare);
    } else {
      rows = Rows(dialog);
      test::Click(dialog, ids::kCancel);
    }
  });
  EXPECT_EQ(rows, (std::vector<std::vector<QString>>{{"1", "ROLL / Proportional", "21", QString::number(BoardValues().Get(1))}}));
  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    FindControl<QTableWidget>(dialog, ids::kHistoryList)->selectRow(2);
    test::Click(dialog, ids::kHistoryLoad);
  });
  EXPECT_EQ(DifferingRegisters(registers.working, BoardValues()), std::vector<int>{});
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working.Get(1), 21);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(KeepingTest, ClosingWithUnkeptValuesAsksOnce) {
  auto quit = [](MainWindow& which, QMessageBox::StandardButton answer) {
    int asked = 0;
    test::WithDialog(which, ids::kQuit, [&](QDialog* dialog) {
      ++asked;
      auto* box = qobject_cast<QMessageBox*>(dialog);
      ASSERT_NE(box, nullptr);
      box->button(answer)->click();
    });
    return asked;
  };
  Box(1003)->setText("5");
  EXPECT_EQ(quit(window, QMessageBox::Cancel), 1);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(link.IsOpen());

  // Saved, written or read, the values are kept; undone back to kept
  // values, they are kept again.
  const QString path = QString::fromStdString((folders.dir / "kept.ivk").string());
  files.next = path;
  window.Dispatch(ids::kSave);
  EXPECT_FALSE(session.HoldsUnkeptValues());
  Box(1003)->setText("6");
  EXPECT_TRUE(session.HoldsUnkeptValues());
  window.Dispatch(ids::kUndo);
  EXPECT_FALSE(session.HoldsUnkeptValues());
  Box(1003)->setText("7");
  Run(window, ids::kWriteButton);
  EXPECT_FALSE(session.HoldsUnkeptValues());
  QTest::mouseClick(Toggle(1035), Qt::LeftButton);
  EXPECT_TRUE(session.HoldsUnkeptValues());
  Run(window, ids::kReadButton);
  EXPECT_FALSE(session.HoldsUnkeptValues());

  QTest::mouseClick(Toggle(1035), Qt::LeftButton);
  EXPECT_EQ(quit(window, QMessageBox::Save), 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(test::ReadFile(path.toStdString()), FormatChannelSet(registers.working));
  EXPECT_TRUE(registers.working.Get(16) & 0x01);

  MainWindow next{{session, link, messages, idle, files}};
  next.show();
  next.Panel()->Box(1003)->setText("8");
  files.next = std::nullopt;
  EXPECT_EQ(quit(next, QMessageBox::Discard), 1);
  EXPECT_FALSE(next.isVisible());
  EXPECT_NE(test::ReadFile(path.toStdString()), FormatChannelSet(registers.working));
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace vodaraded
