/*
 * Opens dialogs of the main window through their commands, works their controls and checks the
 * effect on the panel's repaints, the port and the message boxes. Each test gets its own window
 * and board from the fixture, with the port already open. The checks inside a dialog run in a
 * callback while the dialog is up, and the callback must close it. Results needed afterwards are
 * captured by reference or read from the shared idle counter, port and error list.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "VirtualTime.h"
#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"
#include "ui/CommandIds.h"
#include "ui/MainWindow.h"

namespace vodaraded {
namespace {

using test::CountingIdle;

class ToolsMenuTest : public ::testing::Test, protected test::WindowOnVirtualBoard {
 protected:
  ToolsMenuTest() {
    window.show();
    // The result is deliberately dropped: a window not exposed within two seconds does not fail
    // the test here.
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 2000);
    window.OpenPort("/dev/ttyVIRTUAL");
  }

  QDialog* WithDialog(int command, const std::function<void(QDialog*)>& act) {
    // The qualification is needed, since the member's own name hides the free function.
    return test::WithDialog(window, command, act);
  }
  static void Click(QDialog* dialog, int id) { QTest::mouseClick(FindControl<QPushButton>(dialog, id), Qt::LeftButton); }

};

TEST_F(ToolsMenuTest, OptionsSwitchTheKeepAwakeRepaints) {
  WithDialog(ids::kOptions, [](QDialog* dialog) {
    auto* check = FindControl<QCheckBox>(dialog, ids::kPowerOffCheck);
    ASSERT_NE(check, nullptr);
    // The box starts out checked, so this click clears it and the one in the second round sets it
    // again.
    EXPECT_TRUE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    Click(dialog, ids::kOk);
  });
  // The count is taken after the dialog has closed, so resets from repaints during it cannot
  // satisfy the check.
  int before = idle.resets;
  window.Panel()->repaint();
  EXPECT_GT(idle.resets, before);

  WithDialog(ids::kOptions, [](QDialog* dialog) {
    auto* check = FindControl<QCheckBox>(dialog, ids::kPowerOffCheck);
    EXPECT_FALSE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    Click(dialog, ids::kOk);
  });
  before = idle.resets;
  window.Panel()->repaint();
  EXPECT_EQ(idle.resets, before);
}

TEST_F(ToolsMenuTest, AboutReceiverAndNeutralOpenAndSendNothing) {
  EXPECT_NE(WithDialog(ids::kAbout, [](QDialog* dialog) { Click(dialog, ids::kOk); }), nullptr);
  WithDialog(ids::kRadioReceiver, [](QDialog* dialog) {
    for (int id = ids::kFirstReceiverBar; id <= ids::kLastReceiverBar; ++id) {
      auto* bar = FindControl<QProgressBar>(dialog, id);
      ASSERT_NE(bar, nullptr) << id;
      // At most, not equal: a QProgressBar without a value stands one below its minimum, at -1 for
      // a range from 0.
      EXPECT_LE(bar->value(), bar->minimum());
    }
    Click(dialog, ids::kOk);
  });
  WithDialog(ids::kNeutral, [](QDialog* dialog) {
    Click(dialog, ids::kNeutralWrite);
    // The write button leaves the dialog open, so Cancel has to end it.
    EXPECT_TRUE(dialog->isVisible());
    Click(dialog, ids::kCancel);
  });
  EXPECT_EQ(board.port.Written(), "");
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ToolsMenuTest, FirmwareDialogShowsTheBoardsLines) {
  board.model.SetFirmwareLines({"banner", "line two", "line three", "line four", "line five", "line six", "line seven"});
  std::vector<QString> shown;
  WithDialog(ids::kFirmwareInfo, [&](QDialog* dialog) {
    for (int id : {1031, 1051, 1052, 1053, 1054, 1055, 1056}) shown.push_back(FindControl<QLineEdit>(dialog, id)->text());
    Click(dialog, ids::kOk);
  });
  // The first line, "banner", is not among the fields; the other six fill 1031 to 1055 and leave
  // 1056 empty.
  EXPECT_EQ(shown, (std::vector<QString>{"line two", "line three", "line four", "line five", "line six",
                                         "line seven", ""}));

  // A silent board: the dialog still opens once the budgets are spent.
  BoardBehaviour silent;
  silent.mode = BoardMode::kSilent;
  board.model.SetBehaviour(silent);
  // Without this the second round would append to the first and give 14 entries instead of 7.
  shown.clear();
  WithDialog(ids::kFirmwareInfo, [&](QDialog* dialog) {
    for (int id : {1031, 1051, 1052, 1053, 1054, 1055, 1056}) shown.push_back(FindControl<QLineEdit>(dialog, id)->text());
    Click(dialog, ids::kOk);
  });
  EXPECT_EQ(shown, std::vector<QString>(7));
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace vodaraded
