/*
 * Works modal dialogs from a test that may itself be blocked in their exec(). A timer polls for
 * the active modal widget, passes it to the test's callback and closes it if it was left open.
 * Control then returns to the caller once the window's board sequence has ended as well.
 */
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace vodaraded::test {

QDialog* WithDialog(MainWindow& window, int command, const std::function<void(QDialog*)>& act) {
  return WithDialog(window, [&window, command] { window.Dispatch(command); }, act);
}

QDialog* WithDialog(MainWindow& window, const std::function<void()>& start, const std::function<void(QDialog*)>& act) {
  QDialog* seen = nullptr;
  bool ownedByWindow = false, acted = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || seen == dialog) return;
    // Noted before act runs, because act may serve events and let the timer fire again on the same
    // dialog.
    seen = dialog;
    ownedByWindow = dialog->parentWidget() == &window && dialog->isModal();
    act(dialog);
    acted = true;
    // A failed check inside act must not leave the test blocked in exec().
    if (dialog->isVisible()) {
      ADD_FAILURE() << "dialog " << dialog->windowTitle().toStdString() << " left open";
      dialog->done(-1);
    }
  });
  // Must precede start(), which may not return until the dialog closes; the timer then fires from
  // the dialog's own event loop.
  poll.start(10);
  start();
  // A dialog that follows a board sequence comes up later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return acted; }, 20000));
  EXPECT_TRUE(WaitForSequence(window));
  EXPECT_TRUE(ownedByWindow) << (seen ? seen->windowTitle().toStdString() : std::string("no dialog"));
  return seen;
}

bool WaitForSequence(const MainWindow& window, int timeoutMs) {
  return QTest::qWaitFor([&] { return !window.SequenceRunning(); }, timeoutMs);
}

}  // namespace vodaraded::test
