#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <optional>

#include "TestSupport.h"
#include "VirtualTime.h"
#include "dialogs/Controls.h"
#include "ui/FileChooser.h"
#include "ui/IdleTimer.h"
#include "ui/MainWindow.h"

namespace vodaraded::test {

// Counts the keep-awake calls of the repaints.
struct CountingIdle final : IdleTimer {
  int resets = 0;
  void ResetIdleTimer() override { ++resets; }
};

// Hands the file dialogs a name, or a cancel.
struct GivenFiles final : FileChooser {
  std::optional<QString> next;
  QString rememberedSeen;
  std::optional<QString> ChooseSaveFile(QWidget*, const QString& remembered) override {
    rememberedSeen = remembered;
    return next;
  }
  std::optional<QString> ChooseOpenFile(QWidget*, const QString& remembered) override {
    rememberedSeen = remembered;
    return next;
  }
};

// The window on a board in virtual time, with the sinks and choosers a
// test looks at.
struct WindowOnVirtualBoard {
  VirtualBoard board;
  RegisterSet registers;
  RecordingSink errors;
  SerialLink link{errors, board.port, board.clock};
  CountingIdle idle;
  GivenFiles files;
  MainWindow window{{registers, link, errors, idle, files}};
};

// Runs the window's command; once its modal dialog is up (at once, or when
// the board sequence before it has ended), `act` works on it and must close
// it. Returns the dialog that came up; fails the test unless it was modal
// and owned by the window.
QDialog* WithDialog(MainWindow& window, int command, const std::function<void(QDialog*)>& act);

// Serves the event loop until the window's board sequence has ended and
// its result is applied; false if it is still running after `timeout`.
[[nodiscard]] bool WaitForSequence(const MainWindow& window, int timeoutMs = 20000);

inline void Click(QDialog* dialog, int id) { FindControl<QPushButton>(dialog, id)->click(); }

}  // namespace vodaraded::test
