// The window on real pseudo-terminals: choosing ports by their device
// paths, and a read and a write against the simulated board at the line's
// own speed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "dialogs/DialogIds.h"
#include "link/TermiosPort.h"
#include "simulator/SimulatedBoard.h"
#include "ui/CommandIds.h"
#include "ui/ProgressWindow.h"

namespace vodaraded {
namespace {

class PtyWindowTest : public ::testing::Test {
 protected:
  PtyWindowTest() {
    window.show();
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 2000);
  }

  test::RecordingBoxes errors;
  Messages messages{errors};
  test::RecordingClock clock;  // the write's pauses are skipped, the polls' waits are real
  TermiosPort port;
  SerialLink link{messages, port, clock};
  HistoryStore history{HistoryStore::DefaultFolder()};
  BoardSession session{history};
  const RegisterSet& registers = session.Registers();
  test::CountingIdle idle;
  test::GivenFiles files;
  MainWindow window{{session, link, messages, idle, files}};
};

TEST_F(PtyWindowTest, ReadAndWriteReachTheBoard) {
  SimulatedBoard board;
  for (int n = 1; n <= kRegisterCount; ++n) board.SetRegister(n, static_cast<std::int8_t>(n));
  ASSERT_TRUE(window.OpenPort(board.DevicePath()));
  window.Dispatch(ids::kReadButton);
  ASSERT_TRUE(test::WaitForSequence(window));
  EXPECT_EQ(window.Panel()->Box(1003)->text(), QStringLiteral("1"));
  window.Panel()->Box(1003)->setText(QStringLiteral("-42"));
  window.Dispatch(ids::kWriteButton);
  ASSERT_TRUE(test::WaitForSequence(window));
  for (int i = 0; i < 200 && board.Registers()[1] != -42; ++i) QTest::qWait(5);
  EXPECT_EQ(board.Registers()[1], -42);
  EXPECT_TRUE(errors.messages.empty());
}

// In real time, with the write's own pauses: Cancel stops a write between
// registers, and closing the window ends an unanswered read at once.
TEST_F(PtyWindowTest, CancelAndCloseStopSequencesInRealTime) {
  SerialLink paced(messages);
  MainWindow own{{session, paced, messages, idle, files}};
  own.show();
  SimulatedBoard board;
  // Every register differs from the panel's, so all of them are due.
  for (int n = 1; n <= kRegisterCount; ++n) board.SetRegister(n, static_cast<std::int8_t>(50 + n));
  ASSERT_TRUE(own.OpenPort(board.DevicePath()));
  own.Panel()->Box(1003)->setText(QStringLiteral("42"));
  own.Dispatch(ids::kWriteButton);
  auto* progress = own.findChild<ProgressWindow*>();
  ASSERT_NE(progress, nullptr);
  // Cancelled once the board has the third register's command.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    auto received = board.Received();
    return std::count(received.begin(), received.end(), 'M') >= 3;
  }, 5000));
  QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
  ASSERT_TRUE(test::WaitForSequence(own));
  ASSERT_EQ(errors.messages.size(), 1u);
  int written = std::stoi(errors.messages[0].detail);
  EXPECT_GE(written, 3);
  EXPECT_LT(written, kRegisterCount);
  std::string expected = "L" + test::WriteStream(registers.working, written);  // after the read before it
  for (int i = 0; i < 200 && board.Received().size() < expected.size(); ++i) QTest::qWait(5);
  auto received = board.Received();
  EXPECT_EQ(std::string(received.begin(), received.end()), expected);
  for (int n = 1; n <= written; ++n) EXPECT_EQ(registers.sent.Get(n), registers.working.Get(n)) << n;
  EXPECT_EQ(board.Registers()[1], 42);

  SimulatedBoard::Behaviour behaviour;
  behaviour.mode = SimulatedBoard::Mode::kSilent;
  SimulatedBoard silent(behaviour);
  ASSERT_TRUE(own.OpenPort(silent.DevicePath()));
  RegisterSet before = registers;
  own.Dispatch(ids::kReadButton);
  QTest::qWait(100);
  EXPECT_TRUE(own.SequenceRunning());
  // The question about the values not kept anywhere is answered: Discard.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Discard)->click();
  });
  answer.start(5);
  own.close();
  EXPECT_FALSE(own.SequenceRunning());
  EXPECT_FALSE(paced.IsOpen());
  EXPECT_EQ(registers.working, before.working);
  EXPECT_EQ(errors.messages.size(), 1u);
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
  EXPECT_TRUE(test::PortStatus(window).contains(QString::fromStdString(other.DevicePath())));
  window.Dispatch(ids::kReadButton);
  ASSERT_TRUE(test::WaitForSequence(window));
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
  EXPECT_TRUE(test::PortStatus(window).contains(QStringLiteral("carte simulee")));
  window.Dispatch(ids::kReadButton);
  ASSERT_TRUE(test::WaitForSequence(window));
  EXPECT_EQ(registers.working.Get(1), 0);
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace vodaraded
