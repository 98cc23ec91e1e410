#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

namespace vodaraded::test {

QDialog* WithDialog(MainWindow& window, int command, const std::function<void(QDialog*)>& act) {
  QDialog* seen = nullptr;
  bool ownedByWindow = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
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
  poll.start(10);
  window.Dispatch(command);
  EXPECT_TRUE(ownedByWindow) << command;
  return seen;
}

}  // namespace vodaraded::test
