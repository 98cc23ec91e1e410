// The window on a Wayland compositor (CI starts weston headless): it comes
// up there with its progress windows and dialogs, a read and a write go
// through it to the board, and a second start of the program hands over to
// the first. Without a compositor each test says so and skips.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "ui/CommandIds.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/SingleInstance.h"

namespace vodaraded {
namespace {

// The hold point outlives the window, which may wait for a worker passing
// it.
struct HeldWorker {
  test::HoldPoint hold;
};

constexpr const char* kNoCompositor =
    "no Wayland compositor: WAYLAND_DISPLAY is unset (a headless one: weston --backend=headless-backend.so)";

class WaylandWindowTest : public ::testing::Test, protected HeldWorker, protected test::WindowOnVirtualBoard {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("wayland"))
      GTEST_SKIP() << kNoCompositor;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000)) << "the compositor never showed the window";
  }
};

TEST_F(WaylandWindowTest, ReadAndWriteGoThroughTheWindow) {
  for (int n = 1; n <= kRegisterCount; ++n) board.model.SetRegister(n, static_cast<std::int8_t>(n - 14));
  ASSERT_TRUE(window.OpenPort("/dev/ttyVIRTUAL"));
  window.Dispatch(ids::kReadButton);
  ASSERT_TRUE(test::WaitForSequence(window));
  EXPECT_EQ(window.Panel()->Box(1003)->text(), QStringLiteral("-13"));

  // Typed by setText: a headless compositor has no keyboard, and Qt 6.4's
  // Wayland input method crashes on key events without one.
  window.Panel()->Box(1003)->setText(QStringLiteral("42"));
  // Held half way through the one register that differs, the write's
  // progress window is up on the compositor, a window of its own.
  board.clock.onSleep = [this](std::chrono::microseconds) { hold.Pass(); };
  hold.Arm(2);
  window.Dispatch(ids::kWriteButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return hold.Held(); }, 5000));
  auto* progress = window.findChild<ProgressWindow*>();
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(progress, 5000));
  hold.Release();
  ASSERT_TRUE(test::WaitForSequence(window));
  EXPECT_FALSE(hold.TimedOut());
  EXPECT_EQ(board.model.Registers()[1], 42);
  EXPECT_TRUE(errors.messages.empty());

  // A modal dialog comes up over the window and goes again.
  test::WithDialog(window, ids::kAbout, [](QDialog* dialog) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
    dialog->accept();
  });
}

// The real program under Wayland: a second start, given a token as a
// desktop would, hands over to the running window, which takes it on.
TEST(WaylandProgram, SecondStartHandsOverToTheRunningWindow) {
  if (QGuiApplication::platformName() != QStringLiteral("wayland"))
    GTEST_SKIP() << kNoCompositor;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(QStringLiteral(VODARADED_GUI), {QStringLiteral("--simulate")});
  ASSERT_TRUE(first.waitForStarted(5000));
  const QString socket = SingleInstance(QString::fromLatin1(kWindowClass)).SocketPath();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 5000));

  environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("compositor/vodaraded/1-2"));
  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(QStringLiteral(VODARADED_GUI), {QStringLiteral("--simulate")});
  EXPECT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  QTest::qWait(300);
  EXPECT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
  first.terminate();
  if (!first.waitForFinished(5000)) first.kill();
}

}  // namespace
}  // namespace vodaraded
