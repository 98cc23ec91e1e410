// The window on real pseudo-terminals: choosing ports by their device
// paths, and a read and a write against the simulated board at the line's
// own speed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "dialogs/DialogIds.h"
#include "link/TermiosPort.h"
#include "simulator/SimulatedBoard.h"
#include "ui/CommandIds.h"

namespace vodaraded {
namespace {

class PtyWindowTest : public ::testing::Test {
 protected:
  PtyWindowTest() {
    window.show();
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 2000);
  }

  RegisterSet registers;
  test::RecordingSink errors;
  test::RecordingClock clock;  // the write's pauses are skipped, the polls' waits are real
  TermiosPort port;
  SerialLink link{errors, port, clock};
  test::CountingIdle idle;
  test::GivenFiles files;
  MainWindow window{{registers, link, errors, idle, files}};
};

TEST_F(PtyWindowTest, ReadAndWriteReachTheBoard) {
  SimulatedBoard board;
  for (int n = 1; n <= kRegisterCount; ++n) board.SetRegister(n, static_cast<std::int8_t>(n));
  ASSERT_TRUE(window.OpenPort(board.DevicePath()));
  window.Dispatch(ids::kReadButton);
  EXPECT_EQ(window.Panel()->Box(1003)->text(), QStringLiteral("1"));
  window.Panel()->Box(1003)->setText(QStringLiteral("-42"));
  window.Dispatch(ids::kWriteButton);
  for (int i = 0; i < 200 && board.Registers()[1] != -42; ++i) QTest::qWait(5);
  EXPECT_EQ(board.Registers()[1], -42);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(PtyWindowTest, PortChooserSwitchesToAnotherBoard) {
  SimulatedBoard first, other;
  ASSERT_TRUE(window.OpenPort(first.DevicePath()));
  other.SetRegister(1, 77);
  other.SetParameterSet(4);
  test::WithDialog(window, ids::kChoosePort, [&](QDialog* dialog) {
    auto* path = FindControl<QLineEdit>(dialog, ids::kPortPath);
    ASSERT_NE(path, nullptr);
    path->setText(QString::fromStdString(other.DevicePath()));
    test::Click(dialog, ids::kOk);
  });
  EXPECT_EQ(link.Device(), other.DevicePath());
  EXPECT_TRUE(window.PortStatus().contains(QString::fromStdString(other.DevicePath())));
  window.Dispatch(ids::kReadButton);
  EXPECT_EQ(registers.working.Get(1), 77);
  EXPECT_EQ(registers.parameterSet, 4);
  EXPECT_EQ(first.AnswersStarted(), 0);

  // And on to a simulated board of the program's own.
  test::WithDialog(window, ids::kChoosePort, [&](QDialog* dialog) {
    auto* list = FindControl<QListWidget>(dialog, ids::kPortList);
    auto entries = list->findItems(QStringLiteral("Carte simulee"), Qt::MatchExactly);
    ASSERT_EQ(entries.size(), 1);
    list->setCurrentItem(entries.front());
    test::Click(dialog, ids::kOk);
  });
  EXPECT_NE(link.Device(), other.DevicePath());
  EXPECT_TRUE(link.IsOpen());
  EXPECT_TRUE(window.PortStatus().contains(QStringLiteral("carte simulee")));
  window.Dispatch(ids::kReadButton);
  EXPECT_EQ(registers.working.Get(1), 0);
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace vodaraded
