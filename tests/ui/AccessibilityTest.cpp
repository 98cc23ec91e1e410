#include <gtest/gtest.h>

#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "VirtualTime.h"
#include "dialogs/DialogIds.h"
#include "ui/CommandIds.h"
#include "ui/MainWindow.h"

namespace vodaraded {
namespace {

const QColor kGreen(0, 255, 0), kRed(255, 0, 0);

class AccessibilityTest : public ::testing::Test {
 protected:
  AccessibilityTest() {
    window.show();
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 2000);
    window.OpenPort("/dev/ttyVIRTUAL");
  }

  ParameterPanel* Panel() { return window.Panel(); }
  RegisterBox* Box(int id) { return Panel()->Box(id); }
  // Both cues of a box against the sent table: colour and weight, and the
  // tooltip that names the value last written.
  void ExpectCues(int boxId) {
    auto* box = Box(boxId);
    const int n = *RegisterForBox(boxId);
    const bool agrees = registers.working.Get(n) == registers.sent.Get(n);
    EXPECT_EQ(box->palette().color(QPalette::Text), agrees ? kGreen : kRed) << boxId;
    EXPECT_EQ(box->font().bold(), !agrees) << boxId;
    const QString lastWritten = QStringLiteral("last written: %1").arg(registers.sent.Get(n));
    EXPECT_EQ(box->toolTip(), agrees ? QString() : lastWritten) << boxId;
  }
  void ExpectAllCues() {
    for (auto* box : Panel()->Boxes()) ExpectCues(box->BoxId());
  }
  void Press(int id) { QTest::mouseClick(Panel()->Button(id), Qt::LeftButton); }

  test::VirtualBoard board;
  RegisterSet registers;
  test::RecordingSink errors;
  SerialLink link{errors, board.port, board.clock};
  test::CountingIdle idle;
  test::GivenFiles files;
  MainWindow window{{registers, link, errors, idle, files}};
};

// Beside red and green, a value that differs from the last written one is
// drawn bold and names that value in its tooltip, through every way a
// value changes.
TEST_F(AccessibilityTest, TheSecondCueFollowsEditsReadsAndWrites) {
  ExpectAllCues();
  QTest::keyClicks(Box(1003), "5");
  ExpectCues(1003);
  EXPECT_EQ(Box(1003)->toolTip(), "last written: 0");
  Box(1003)->clear();
  ExpectCues(1003);
  EXPECT_FALSE(Box(1003)->font().bold());
  Box(1012)->setText("7");  // limiter, last written 1
  EXPECT_EQ(Box(1012)->toolTip(), "last written: 1");

  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n % 3));
  Press(ids::kReadButton);
  ASSERT_TRUE(errors.messages.empty());
  ExpectAllCues();
  EXPECT_TRUE(Box(1006)->font().bold());   // register 2 read as 2, 0 last written
  EXPECT_FALSE(Box(1009)->font().bold());  // register 3 read as 0, as written

  Press(ids::kWriteButton);
  ASSERT_TRUE(errors.messages.empty());
  ExpectAllCues();
  for (auto* box : Panel()->Boxes()) EXPECT_TRUE(box->toolTip().isEmpty()) << box->BoxId();

  // A step away from the written value and back.
  Box(1027)->setFocus();
  QTest::keyClick(Box(1027), Qt::Key_Up);
  EXPECT_EQ(Box(1027)->toolTip(), QStringLiteral("last written: %1").arg(registers.sent.Get(27)));
  QTest::keyClick(Box(1027), Qt::Key_Down);
  ExpectCues(1027);
  EXPECT_TRUE(Box(1027)->toolTip().isEmpty());
}

}  // namespace
}  // namespace vodaraded
