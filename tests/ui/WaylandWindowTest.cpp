// The window on a Wayland compositor (CI starts weston headless): it comes
// up there with its progress windows and dialogs, and a read and a write go
// through it to the board. Without a compositor each test says so and skips.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "ui/CommandIds.h"
#include "ui/ProgressWindow.h"

namespace vodaraded {
namespace {

// The hold point outlives the window, which may wait for a worker passing
// it.
struct HeldWorker {
  test::HoldPoint hold;
};

class WaylandWindowTest : public ::testing::Test, protected HeldWorker, protected test::WindowOnVirtualBoard {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("wayland"))
      GTEST_SKIP() << "no Wayland compositor (WAYLAND_DISPLAY is unset); .ci/run starts one: "
                      "weston --backend=headless-backend.so";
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
  // Held half way, the write's progress window is up on the compositor, a
  // window of its own.
  board.clock.onSleep = [this](std::chrono::microseconds) { hold.Pass(); };
  hold.Arm(10);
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

}  // namespace
}  // namespace vodaraded
