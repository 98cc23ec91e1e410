// Undo and redo, the history with its notes and charts, the checks around a
// write, comparing and the question on closing: the window on a board in
// virtual time, with its data and config folders in a fresh temporary folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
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
#include "ui/WindowLanguage.h"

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

// A table's cells as shown, row by row.
std::vector<std::vector<QString>> Cells(const QAbstractItemModel* model) {
  std::vector<std::vector<QString>> rows;
  for (int row = 0; row < model->rowCount(); ++row) {
    rows.emplace_back();
    for (int column = 0; column < model->columnCount(); ++column)
      rows.back().push_back(model->index(row, column).data().toString());
  }
  return rows;
}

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
    return Cells(FindControl<QTableWidget>(dialog, ids::kCompareTable)->model());
  }
  // The History dialog's list: time, kind, differs from panel, note.
  static QTableView* Listed(QDialog* dialog) { return FindControl<QTableView>(dialog, ids::kHistoryList); }
  static std::vector<QString> Column(QDialog* dialog, int column) {
    std::vector<QString> cells;
    for (const auto& row : Cells(Listed(dialog)->model())) cells.push_back(row[static_cast<std::size_t>(column)]);
    return cells;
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

// A file's value the wire cannot carry (300 wraps to 44 in a register) is
// refused when its row is written from the comparison, as the command line
// refuses the file; the panel and the board stay as they were.
TEST_F(KeepingTest, AFilesValueTheWireCannotCarryIsNotWrittenFromTheComparison) {
  test::WriteFile(folders.dir / "wide.ivk", "[ChannelSet]\nRegister 12=300\n");
  files.next = QString::fromStdString((folders.dir / "wide.ivk").string());
  const RegisterTable start = registers.working;
  const std::string before = board.port.Written();
  test::WithDialog(window, ids::kCompareWithFile, [&](QDialog* dialog) { test::Click(dialog, ids::kWriteTicked); });
  EXPECT_FALSE(window.SequenceRunning());
  EXPECT_EQ(board.port.Written(), before);
  EXPECT_EQ(registers.working, start);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "valeurs hors limites (-99..99) : registres 12");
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
    kinds = Column(dialog, 1);
    differing = Column(dialog, 2);
    test::Click(dialog, ids::kCancel);
  });
  EXPECT_EQ(kinds, (std::vector<QString>{"write, verified, 1 sent", "before write", "read"}));
  EXPECT_EQ(differing, (std::vector<QString>{"1", "1", "1"}));

  // Compare with the oldest entry, the read, then load it.
  std::vector<std::vector<QString>> rows;
  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    if (qobject_cast<HistoryDialog*>(dialog)) {
      Listed(dialog)->selectRow(2);
      test::Click(dialog, ids::kHistoryCompare);
    } else {
      rows = Rows(dialog);
      test::Click(dialog, ids::kCancel);
    }
  });
  EXPECT_EQ(rows, (std::vector<std::vector<QString>>{{"1", "ROLL / Proportional", "21", QString::number(BoardValues().Get(1))}}));
  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    Listed(dialog)->selectRow(2);
    test::Click(dialog, ids::kHistoryLoad);
  });
  EXPECT_EQ(DifferingRegisters(registers.working, BoardValues()), std::vector<int>{});
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working.Get(1), 21);
  EXPECT_TRUE(errors.messages.empty());
}

// Two entries compare with each other, the newer first; taking the values
// brings back the older one's where they differ and are ticked, and leaves
// the rest of the panel as it is.
TEST_F(KeepingTest, TwoEntriesCompareAndTheOlderOnesValuesCanBeTaken) {
  std::vector<HistoryRecord> kept(3);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    kept[i].time = "2024-05-01T1" + std::to_string(i) + ":00:00.000+02:00";
    kept[i].registers = BoardValues();
  }
  kept[0].registers.Set(1, 30);
  kept[0].registers.Set(12, 5);
  kept[1].registers.Set(1, 31);
  kept[1].registers.Set(27, 2);
  kept[2].kind = HistoryKind::kWrite;  // stopped part-way, without a read before it: it knows register 12 only
  kept[2].known = MaskOf({12});
  kept[2].registers.Set(12, 50);
  ASSERT_TRUE(history.RecordAll(kept));
  Box(1026)->setText("-7");  // the panel's own, which neither entry touches

  std::vector<std::vector<QString>> rows;
  QString newer, older;
  auto compare = [&](std::vector<int> selected, bool take) {
    test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
      if (qobject_cast<HistoryDialog*>(dialog)) {
        auto* list = Listed(dialog);
        list->clearSelection();
        for (int row : selected) list->selectionModel()->select(list->model()->index(row, 0),
                                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(FindControl<QPushButton>(dialog, ids::kHistoryLoad)->isEnabled(), selected.size() == 1);
        test::Click(dialog, ids::kHistoryCompare);
      } else {
        rows = Rows(dialog);
        auto* table = FindControl<QTableWidget>(dialog, ids::kCompareTable);
        newer = table->horizontalHeaderItem(2)->text();
        older = table->horizontalHeaderItem(3)->text();
        if (take) table->item(2, 0)->setCheckState(Qt::Unchecked);  // register 27 stays as it is
        test::Click(dialog, take ? ids::kTakeValues : ids::kCancel);
      }
    });
  };
  compare({2, 1}, false);  // rows 1 and 2: the second entry and the first
  EXPECT_EQ(rows, (std::vector<std::vector<QString>>{{"1", "ROLL / Proportional", "31", "30"},
                                                     {"12", "YAW / Integral", QString::number(BoardValues().Get(12)), "5"},
                                                     {"27", "compass", "2", QString::number(BoardValues().Get(27))}}));
  EXPECT_EQ(newer, "2024-05-01 11:00:00, read");
  EXPECT_EQ(older, "2024-05-01 10:00:00, read");

  // Only what both know is compared.
  compare({0, 1}, false);
  EXPECT_EQ(rows,
            (std::vector<std::vector<QString>>{{"12", "YAW / Integral", "50", QString::number(BoardValues().Get(12))}}));

  RegisterTable expected = session.Working();
  compare({1, 2}, true);
  expected.Set(1, 30);
  expected.Set(12, 5);
  EXPECT_EQ(registers.working, expected);
  EXPECT_EQ(registers.working.Get(26), -7);
  window.Dispatch(ids::kUndo);
  EXPECT_EQ(registers.working.Get(1), 0);
  EXPECT_TRUE(errors.messages.empty());
}

// A history that cannot be read is said once, however often the list
// reads it again, and the dialog opens empty.
TEST_F(KeepingTest, AnUnreadableHistoryIsSaidOnce) {
  test::WriteFile(folders.dir / "data", "not a folder\n");
  HistoryStore unreadable(HistoryStore::DefaultFolder());
  BoardSession elsewhere(unreadable);
  MainWindow other{{elsewhere, link, messages, idle, files}};
  test::WithDialog(other, ids::kHistory, [&](QDialog* dialog) {
    EXPECT_EQ(Listed(dialog)->model()->rowCount(), 0);
    QTest::keyClicks(FindControl<QLineEdit>(dialog, ids::kHistoryFilter), "calm");
    QCoreApplication::processEvents();
    test::Click(dialog, ids::kCancel);
  });
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].text, "historique illisible");
}

// A note is edited where it is listed and kept at once; one the history
// refuses is said, and the cell goes back. The filter narrows the list as
// it is typed, by text and by kind.
TEST_F(KeepingTest, NotesAreEditedInTheListAndTheListFilters) {
  // Entries at 10:00, 11:00, 12:00 and 13:00, known by their hours.
  std::vector<HistoryRecord> kept(4);
  const char* ports[] = {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyACM0", "/dev/ttyS0"};
  const HistoryKind kinds[] = {HistoryKind::kRead, HistoryKind::kBeforeWrite, HistoryKind::kWrite, HistoryKind::kRead};
  for (std::size_t i = 0; i < kept.size(); ++i) {
    kept[i].time = "2024-05-01T1" + std::to_string(i) + ":00:00.000+02:00";
    kept[i].port = ports[i];
    kept[i].kind = kinds[i];
  }
  kept[0].note = "calm\x1b[2Jevening";  // an escape from a terminal, kept as it came
  ASSERT_TRUE(history.RecordAll(kept));

  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    auto* list = Listed(dialog);
    auto hours = [&] {
      std::vector<int> listed;
      for (const QString& time : Column(dialog, 0)) listed.push_back(time.mid(11, 2).toInt());
      return listed;
    };
    EXPECT_EQ(hours(), (std::vector<int>{13, 12, 11, 10}));
    EXPECT_EQ(Column(dialog, 3).back(), QString::fromUtf8("calm\u241b[2Jevening"));  // the escape shows for what it is

    // Typed into the note's cell, kept when the editor closes.
    const QModelIndex note = list->model()->index(1, 3);
    auto edit = [&](const QString& text) {
      list->edit(note);
      // The cell's open editor (a closed one goes later), wherever the
      // focus is on a busy machine.
      QLineEdit* editor = nullptr;
      for (auto* open : list->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible()) editor = open;
      ASSERT_NE(editor, nullptr);
      editor->setText(text);
      QTest::keyClick(editor, Qt::Key_Return);
      // The editor commits on the event loop's next turn, and what is said
      // of it comes on the turn after.
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    };
    edit("gusty, yaw softer");
    EXPECT_EQ(history.Find(kept[2].id).entry->note, "gusty, yaw softer");
    EXPECT_EQ(note.data().toString(), "gusty, yaw softer");
    EXPECT_TRUE(errors.messages.empty());
    // Too long in bytes, if not in letters: said, and nothing changes.
    edit(QString(static_cast<int>(kMaxNoteBytes) / 2 + 1, QChar(u'\u00e9')));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].text, "The note was not kept");
    EXPECT_EQ(errors.messages[0].detail, "the note is longer than 4096 bytes");
    EXPECT_EQ(note.data().toString(), "gusty, yaw softer");
    EXPECT_EQ(history.Find(kept[2].id).entry->note, "gusty, yaw softer");

    struct Case {
      const char* text;
      int kind;  // the combo's row: all, read, before write, write
      std::vector<int> hours;
    };
    const Case cases[] = {
        {"acm", 0, {12, 11}},    // the port, in any case
        {"GUSTY", 0, {12}},      // the note as just edited
        {"write", 0, {12, 11}},  // the kind's name
        {"", 1, {13, 10}},
        {"acm", 3, {12}},
        {"100%", 0, {}},
        {"", 0, {13, 12, 11, 10}},
    };
    auto* filter = FindControl<QLineEdit>(dialog, ids::kHistoryFilter);
    auto* kind = FindControl<QComboBox>(dialog, ids::kHistoryKind);
    for (const auto& c : cases) {
      filter->clear();
      kind->setCurrentIndex(c.kind);
      QTest::keyClicks(filter, c.text);
      EXPECT_EQ(hours(), c.hours) << c.text << " " << c.kind;
      EXPECT_EQ(FindControl<QPushButton>(dialog, ids::kHistoryCompare)->isEnabled(), !c.hours.empty()) << c.text;
    }
    test::Click(dialog, ids::kCancel);
  });
}

// In French the list's filter finds a kind by the word the list shows it
// in, not by the name the history keeps it under.
TEST_F(KeepingTest, TheFilterFindsAKindInTheWordsTheListShows) {
  std::vector<HistoryRecord> kept(3);
  const HistoryKind kinds[] = {HistoryKind::kRead, HistoryKind::kBeforeWrite, HistoryKind::kWrite};
  for (std::size_t i = 0; i < kept.size(); ++i) {
    kept[i].time = "2024-05-01T1" + std::to_string(i) + ":00:00.000+02:00";
    kept[i].kind = kinds[i];
  }
  ASSERT_TRUE(history.RecordAll(kept));
  WindowLanguage french;
  french.Use(QLocale(QStringLiteral("fr_FR")));
  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    auto* filter = FindControl<QLineEdit>(dialog, ids::kHistoryFilter);
    const std::pair<const char*, int> cases[] = {{"\u00c9CRITURE", 2}, {"avant", 1}, {"lecture", 1}, {"write", 0}};
    for (const auto& [text, rows] : cases) {
      filter->clear();
      QTest::keyClicks(filter, QString::fromUtf8(text));
      EXPECT_EQ(Listed(dialog)->model()->rowCount(), rows) << text;
    }
    test::Click(dialog, ids::kCancel);
  });
}

// After a write the status line offers a note for its entry, with no
// dialog in the way: Enter keeps it and the offer goes. One the history
// refuses is said and stays to be shortened; the next sequence keeps what
// was typed and takes the offer away, Escape takes it away with nothing
// kept, and a write that sent nothing makes none.
TEST_F(KeepingTest, TheStatusLineOffersANoteAfterEachWrite) {
  auto* offer = FindControl<QLineEdit>(&window, ids::kWriteNote);
  ASSERT_NE(offer, nullptr);
  EXPECT_FALSE(offer->isVisible());
  const QSize size = window.size();
  Box(1003)->setText("20");
  Run(window, ids::kWriteButton);
  ASSERT_TRUE(offer->isVisible());
  EXPECT_EQ(window.focusWidget(), offer);
  EXPECT_EQ(window.size(), size);
  QTest::keyClicks(offer, "props balanced");
  QTest::keyClick(offer, Qt::Key_Return);
  EXPECT_FALSE(offer->isVisible());
  EXPECT_EQ(window.statusBar()->currentMessage(), "Note kept in the history");
  auto entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].kind, HistoryKind::kWrite);
  EXPECT_EQ(entries[0].note, "props balanced");
  EXPECT_EQ(entries[1].note, "");  // the read before it

  Box(1003)->setText("21");
  Run(window, ids::kWriteButton);
  offer->setText(QString(static_cast<int>(kMaxNoteBytes) + 1, QLatin1Char('x')));
  FindControl<QPushButton>(&window, ids::kKeepNote)->click();
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].detail, "the note is longer than 4096 bytes");
  EXPECT_TRUE(offer->isVisible());
  EXPECT_EQ(offer->text().size(), static_cast<int>(kMaxNoteBytes) + 1);
  offer->setText(QStringLiteral("yaw too soft"));
  Run(window, ids::kReadButton);
  EXPECT_FALSE(offer->isVisible());
  EXPECT_EQ(Entries()[1].note, "yaw too soft");

  Box(1003)->setText("22");
  Run(window, ids::kWriteButton);
  QTest::keyClicks(offer, "never mind");
  QTest::keyClick(offer, Qt::Key_Escape);
  EXPECT_FALSE(offer->isVisible());
  Run(window, ids::kWriteButton);  // the board holds the panel: nothing goes out
  EXPECT_FALSE(offer->isVisible());
  entries = Entries();
  ASSERT_EQ(entries.size(), 8u);
  std::vector<std::string> notes;
  for (const auto& entry : entries) notes.push_back(entry.note);
  EXPECT_EQ(notes, (std::vector<std::string>{"", "", "", "", "yaw too soft", "", "props balanced", ""}));
  EXPECT_EQ(errors.messages.size(), 1u);
}

// A note typed after a write is kept when the window closes before Enter.
TEST_F(KeepingTest, ANoteTypedBeforeClosingIsKept) {
  Box(1003)->setText("20");
  Run(window, ids::kWriteButton);
  QTest::keyClicks(FindControl<QLineEdit>(&window, ids::kWriteNote), "landed hard");
  window.close();
  ASSERT_FALSE(window.isVisible());
  EXPECT_EQ(Entries()[0].note, "landed hard");
  EXPECT_TRUE(errors.messages.empty());
}

// A register's story as a chart, for entries the test keeps itself: reads
// at 10:00 and 10:01, a write at 10:01:05 that only knows register 1 (a
// write stopped part-way with no read before it), a write at 10:10 that
// register 1 did not take (the board held 12), a read at 10:11.
class ChartTest : public KeepingTest {
 protected:
  ChartTest() {
    const char* times[] = {"10:00:00", "10:01:00", "10:01:05", "10:10:00", "10:11:00"};
    const HistoryKind kinds[] = {HistoryKind::kRead, HistoryKind::kBeforeWrite, HistoryKind::kWrite,
                                 HistoryKind::kWrite, HistoryKind::kRead};
    const int roll[] = {10, 10, 12, 15, 12};
    kept.resize(5);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      kept[i].time = std::string("2024-05-01T") + times[i] + ".000+02:00";
      kept[i].kind = kinds[i];
      kept[i].registers.Set(1, roll[i]);
      kept[i].registers.Set(6, 3);
    }
    kept[2].known = MaskOf({1});
    kept[2].verification.outcome = Verification::Outcome::kInterrupted;
    kept[2].note = "softer roll";
    kept[3].verification = {Verification::Outcome::kDiffers, {{1, 15, 12}}};
    kept[3].note = "gusty <b>day</b>";  // shown as typed, not as markup
    EXPECT_TRUE(history.RecordAll(kept));
  }

 public:
  static QLineSeries* Series(QDialog* dialog, const QString& name) {
    for (QAbstractSeries* series : FindControl<QChartView>(dialog, ids::kChartView)->chart()->series())
      if (series->name() == name) return qobject_cast<QLineSeries*>(series);
    return nullptr;
  }
  static std::vector<QPointF> Points(QDialog* dialog, const QString& name) {
    QLineSeries* series = Series(dialog, name);
    if (!series) return {};
    const QList<QPointF> points = series->points();
    return {points.begin(), points.end()};
  }
  // Milliseconds since the epoch of 2024-05-01, a time of day at +02:00.
  static double At(const char* time) {
    return static_cast<double>(
        QDateTime::fromString(QStringLiteral("2024-05-01T%1+02:00").arg(QLatin1String(time)), Qt::ISODate)
            .toMSecsSinceEpoch());
  }
  // What the pointer resting on the series' point shows.
  static QString ToolTip(QDialog* dialog, const QString& name, int point) {
    auto* view = FindControl<QChartView>(dialog, ids::kChartView);
    QLineSeries* series = Series(dialog, name);
    QChart* chart = view->chart();
    const QPoint at = view->mapFromScene(chart->mapToScene(chart->mapToPosition(series->at(point), series)));
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText() : QString();
  }

 protected:
  std::vector<HistoryRecord> kept;
};

TEST_F(ChartTest, ShowsEachChosenRegistersStoryWithItsNotesAndAsATable) {
  int dialogs = 0;
  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    if (++dialogs == 1) {
      // ROLL, PITCH and YAW Proportional are ticked at first; YAW goes.
      auto* list = FindControl<QListWidget>(dialog, ids::kHistoryRegisters);
      std::vector<int> ticked;
      for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Checked) ticked.push_back(row + 1);
      EXPECT_EQ(ticked, (std::vector<int>{1, 6, 11}));
      list->item(10)->setCheckState(Qt::Unchecked);
      test::Click(dialog, ids::kHistoryChart);
      return;
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->windowTitle(), "History of ROLL / Proportional, PITCH / Proportional");
    EXPECT_EQ(dialog->accessibleName(), dialog->windowTitle());
    auto* view = FindControl<QChartView>(dialog, ids::kChartView);
    EXPECT_EQ(view->accessibleName(), "Chart of ROLL / Proportional, PITCH / Proportional");
    EXPECT_EQ(view->accessibleDescription(), "ROLL / Proportional: 5 entries, from 10 to 15, last 12; "
                                             "PITCH / Proportional: 4 entries, from 3 to 3, last 3");

    // A point an entry that knows the register, against its time; reads,
    // writes, and what the board held where a write did not take, apart.
    const double t[] = {At("10:00:00"), At("10:01:00"), At("10:01:05"), At("10:10:00"), At("10:11:00")};
    using Line = std::vector<QPointF>;
    EXPECT_EQ(Points(dialog, "ROLL / Proportional"),
              (Line{{t[0], 10}, {t[1], 10}, {t[2], 12}, {t[3], 15}, {t[4], 12}}));
    EXPECT_EQ(Points(dialog, "ROLL / Proportional: reads"), (Line{{t[0], 10}, {t[1], 10}, {t[4], 12}}));
    EXPECT_EQ(Points(dialog, "ROLL / Proportional: writes"), (Line{{t[2], 12}, {t[3], 15}}));
    EXPECT_EQ(Points(dialog, "ROLL / Proportional: not taken"), (Line{{t[3], 12}}));
    EXPECT_EQ(Points(dialog, "PITCH / Proportional"), (Line{{t[0], 3}, {t[1], 3}, {t[3], 3}, {t[4], 3}}));
    EXPECT_EQ(Points(dialog, "PITCH / Proportional: not taken"), Line{});

    // The pointer resting on a point shows its entry, with the note.
    EXPECT_EQ(ToolTip(dialog, "ROLL / Proportional", 3),
              "ROLL / Proportional: 15\n2024-05-01 10:10:00, write, not taken: the board held 12\ngusty <b>day</b>");
    EXPECT_EQ(ToolTip(dialog, "ROLL / Proportional: not taken", 0), ToolTip(dialog, "ROLL / Proportional", 3));
    EXPECT_EQ(ToolTip(dialog, "ROLL / Proportional", 2),
              "ROLL / Proportional: 12\n2024-05-01 10:01:05, write, interrupted\nsofter roll");
    EXPECT_EQ(ToolTip(dialog, "PITCH / Proportional", 0), "PITCH / Proportional: 3\n2024-05-01 10:00:00, read");

    // The same as a table, a series at a time.
    auto* table = FindControl<QTableView>(dialog, ids::kChartTable);
    EXPECT_EQ(Cells(table->model()),
              (std::vector<std::vector<QString>>{
                  {"2024-05-01 10:00:00", "read", "10", ""},
                  {"2024-05-01 10:01:00", "before write", "10", ""},
                  {"2024-05-01 10:01:05", "write, interrupted", "12", "softer roll"},
                  {"2024-05-01 10:10:00", "write, not taken: the board held 12", "15", "gusty <b>day</b>"},
                  {"2024-05-01 10:11:00", "read", "12", ""}}));
    EXPECT_EQ(table->accessibleName(), "ROLL / Proportional as a table");
    FindControl<QComboBox>(dialog, ids::kChartSeries)->setCurrentIndex(1);
    EXPECT_EQ(table->model()->rowCount(), 4);
    EXPECT_EQ(table->accessibleName(), "PITCH / Proportional as a table");
    test::Click(dialog, ids::kCancel);
  });
  EXPECT_EQ(dialogs, 2);

  // The choice stays for the next time.
  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    EXPECT_EQ(FindControl<QListWidget>(dialog, ids::kHistoryRegisters)->item(10)->checkState(), Qt::Unchecked);
    test::Click(dialog, ids::kCancel);
  });
  EXPECT_TRUE(errors.messages.empty());
}

// A long history draws at the plot's resolution and looks as every point
// would: a spike among thousands of equal reads stays, with its note, and
// zooming in brings back every entry of the stretch shown.
TEST_F(KeepingTest, ALongStoryDrawsEveryPointThatShows) {
  constexpr int kEntries = 3000, kSpike = 1500;
  std::vector<HistoryRecord> entries(kEntries);
  const QDateTime start = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00.000+02:00"), Qt::ISODateWithMs);
  for (int i = 0; i < kEntries; ++i)
    entries[static_cast<std::size_t>(i)].time = start.addSecs(i).toString(Qt::ISODateWithMs).toStdString();
  entries[kSpike].registers.Set(1, 40);
  entries[kSpike].note = "the spike";
  ASSERT_TRUE(history.RecordAll(entries));
  const double spikeAt = static_cast<double>(start.addSecs(kSpike).toMSecsSinceEpoch());

  auto openMenu = [this] {
    QContextMenuEvent event(QContextMenuEvent::Keyboard, {}, Box(1003)->mapToGlobal(QPoint()));
    QApplication::sendEvent(Box(1003), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->setActiveAction(menu->actions().back());
    QTest::keyClick(menu, Qt::Key_Return);
  };
  test::WithDialog(window, openMenu, [&](QDialog* dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    QChart* chart = FindControl<QChartView>(dialog, ids::kChartView)->chart();
    const auto line = ChartTest::Points(dialog, "ROLL / Proportional");
    EXPECT_LT(line.size(), 4 * static_cast<std::size_t>(chart->plotArea().width()) + 8);
    EXPECT_NE(std::find(line.begin(), line.end(), QPointF(spikeAt, 40)), line.end());
    const auto reads = ChartTest::Points(dialog, "ROLL / Proportional: reads");
    EXPECT_NE(std::find(reads.begin(), reads.end(), QPointF(spikeAt, 40)), reads.end());
    const int spike = static_cast<int>(std::find(line.begin(), line.end(), QPointF(spikeAt, 40)) - line.begin());
    EXPECT_TRUE(ChartTest::ToolTip(dialog, "ROLL / Proportional", spike).endsWith("\nthe spike"));
    EXPECT_EQ(FindControl<QTableView>(dialog, ids::kChartTable)->model()->rowCount(), kEntries);

    // A minute either side of the spike: every entry there is drawn.
    auto* time = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).front());
    time->setRange(start.addSecs(kSpike - 60), start.addSecs(kSpike + 60));
    std::size_t shown = 0;
    for (const QPointF& point : ChartTest::Points(dialog, "ROLL / Proportional"))
      shown += point.x() >= spikeAt - 60000 && point.x() <= spikeAt + 60000;
    EXPECT_EQ(shown, 121u);
    test::Click(dialog, ids::kCancel);
  });
}

// The write stopped part-way with no read before it knows only register 1:
// its row says it is incomplete.
TEST_F(ChartTest, TheHistoryListSaysWhichEntriesAreIncomplete) {
  std::vector<QString> kinds;
  test::WithDialog(window, ids::kHistory, [&](QDialog* dialog) {
    kinds = Column(dialog, 1);
    test::Click(dialog, ids::kCancel);
  });
  EXPECT_EQ(kinds, (std::vector<QString>{"read", "write, differs, 0 sent", "write, interrupted, 0 sent, incomplete",
                                         "before write", "read"}));
}

TEST_F(ChartTest, ABoxsContextMenuShowsItsValuesHistory) {
  auto openMenu = [this] {
    auto* box = Box(1004);  // PITCH / Proportional
    QContextMenuEvent event(QContextMenuEvent::Keyboard, box->rect().center(), box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    auto item = std::find_if(actions.begin(), actions.end(),
                             [](QAction* action) { return action->text() == "History of this value..."; });
    ASSERT_NE(item, actions.end());
    EXPECT_EQ(item - actions.begin(), actions.size() - 1);  // after the box's own editing
    menu->setActiveAction(*item);
    QTest::keyClick(menu, Qt::Key_Return);
  };
  test::WithDialog(window, openMenu, [&](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "History of PITCH / Proportional");
    EXPECT_EQ(Points(dialog, "PITCH / Proportional").size(), 4u);
    EXPECT_EQ(Series(dialog, "ROLL / Proportional"), nullptr);
    test::Click(dialog, ids::kCancel);
  });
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
