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
#include "dialogs/Controls.h"
#include "dialogs/Dialogs.h"
#include "registers/CommandIds.h"
#include "simulator/SimulatedBoard.h"
#include "ui/MainWindow.h"

namespace vodaraded {
namespace {

using test::CountingIdle;

class ToolsMenuTest : public ::testing::Test {
 protected:
  ToolsMenuTest() {
    window.show();
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 2000);
    window.OpenPort(board.DevicePath());
  }

  // Runs the command; once its modal dialog is up, `act` works on it and
  // must close it. Returns what the dialog was, for the caller's checks.
  QDialog* WithDialog(int command, const std::function<void(QDialog*)>& act) {
    QDialog* seen = nullptr;
    bool ownedByWindow = false;
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || seen == dialog) return;
      seen = dialog;
      ownedByWindow = dialog->parentWidget() == &window && dialog->isModal();
      act(dialog);
      // A failed check inside act must not leave the test blocked in exec().
      if (dialog->isVisible()) {
        ADD_FAILURE() << "dialog of command " << command << " left open";
        dialog->done(-1);
      }
    });
    poll->start(10);
    window.Dispatch(command);
    delete poll;
    EXPECT_TRUE(ownedByWindow) << command;
    return seen;
  }
  static void Click(QDialog* dialog, int id) { QTest::mouseClick(FindControl<QPushButton>(dialog, id), Qt::LeftButton); }

  RegisterSet registers;
  test::RecordingSink errors;
  SerialLink link{errors};
  test::RecordingClock clock;
  CountingIdle idle;
  test::GivenFiles files;
  SimulatedBoard board;
  MainWindow window{{registers, link, errors, clock, idle, files}};
};

TEST_F(ToolsMenuTest, OptionsSwitchTheKeepAwakeRepaints) {
  WithDialog(ids::kOptions, [](QDialog* dialog) {
    auto* check = FindControl<QCheckBox>(dialog, ids::kPowerOffCheck);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    Click(dialog, ids::kOk);
  });
  EXPECT_FALSE(window.AllowPowerOff());
  int before = idle.resets;
  window.Panel()->repaint();
  EXPECT_GT(idle.resets, before);

  WithDialog(ids::kOptions, [](QDialog* dialog) {
    auto* check = FindControl<QCheckBox>(dialog, ids::kPowerOffCheck);
    EXPECT_FALSE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    Click(dialog, ids::kOk);
  });
  EXPECT_TRUE(window.AllowPowerOff());
  before = idle.resets;
  window.Panel()->repaint();
  EXPECT_EQ(idle.resets, before);
}

TEST_F(ToolsMenuTest, AboutReceiverAndNeutralOpenAndSendNothing) {
  EXPECT_NE(WithDialog(ids::kAbout, [](QDialog* dialog) { Click(dialog, ids::kOk); }), nullptr);
  WithDialog(ids::kReceiver, [](QDialog* dialog) {
    for (int id = ids::kFirstReceiverBar; id <= ids::kLastReceiverBar; ++id) {
      auto* bar = FindControl<QProgressBar>(dialog, id);
      ASSERT_NE(bar, nullptr) << id;
      EXPECT_LE(bar->value(), bar->minimum());
    }
    Click(dialog, ids::kOk);
  });
  WithDialog(ids::kNeutral, [](QDialog* dialog) {
    Click(dialog, ids::kNeutralWrite);
    EXPECT_TRUE(dialog->isVisible());
    Click(dialog, ids::kCancel);
  });
  QTest::qWait(20);
  EXPECT_TRUE(board.Received().empty());
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ToolsMenuTest, FirmwareDialogShowsTheBoardsLines) {
  board.SetFirmwareLines({"banner", "line two", "line three", "line four", "line five", "line six", "line seven"});
  std::vector<QString> shown;
  WithDialog(ids::kFirmwareInfo, [&](QDialog* dialog) {
    for (int id : {1031, 1051, 1052, 1053, 1054, 1055, 1056}) shown.push_back(FindControl<QLineEdit>(dialog, id)->text());
    Click(dialog, ids::kOk);
  });
  EXPECT_EQ(shown, (std::vector<QString>{"line two", "line three", "line four", "line five", "line six",
                                         "line seven", ""}));

  // A silent board: the dialog still opens once the budgets are spent.
  SimulatedBoard::Behaviour silent;
  silent.mode = SimulatedBoard::Mode::kSilent;
  board.SetBehaviour(silent);
  shown.clear();
  WithDialog(ids::kFirmwareInfo, [&](QDialog* dialog) {
    for (int id : {1031, 1051, 1052, 1053, 1054, 1055, 1056}) shown.push_back(FindControl<QLineEdit>(dialog, id)->text());
    Click(dialog, ids::kOk);
  });
  EXPECT_EQ(shown, std::vector<QString>(7));
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ToolsMenuTest, PortChooserSwitchesToAnotherBoard) {
  SimulatedBoard other;
  other.SetRegister(1, 77);
  other.SetParameterSet(4);
  WithDialog(ids::kChoosePort, [&](QDialog* dialog) {
    auto* path = FindControl<QLineEdit>(dialog, ids::kPortPath);
    ASSERT_NE(path, nullptr);
    path->setText(QString::fromStdString(other.DevicePath()));
    Click(dialog, ids::kOk);
  });
  EXPECT_EQ(link.Device(), other.DevicePath());
  EXPECT_TRUE(window.PortStatus().contains(QString::fromStdString(other.DevicePath())));
  window.Dispatch(ids::kReadButton);
  EXPECT_EQ(registers.working.Get(1), 77);
  EXPECT_EQ(registers.parameterSet, 4);
  EXPECT_EQ(board.AnswersStarted(), 0);

  // And on to a simulated board of the program's own.
  WithDialog(ids::kChoosePort, [&](QDialog* dialog) {
    auto* list = FindControl<QListWidget>(dialog, ids::kPortList);
    auto entries = list->findItems(QStringLiteral("Carte simulee"), Qt::MatchExactly);
    ASSERT_EQ(entries.size(), 1);
    list->setCurrentItem(entries.front());
    Click(dialog, ids::kOk);
  });
  EXPECT_NE(link.Device(), other.DevicePath());
  EXPECT_TRUE(link.IsOpen());
  EXPECT_TRUE(window.PortStatus().contains("carte simulee"));
  window.Dispatch(ids::kReadButton);
  EXPECT_EQ(registers.working.Get(1), 0);
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace vodaraded
