#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <optional>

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

// Runs the window's command; once its modal dialog is up, `act` works on it
// and must close it. Returns the dialog that came up; fails the test unless
// it was modal and owned by the window.
QDialog* WithDialog(MainWindow& window, int command, const std::function<void(QDialog*)>& act);

inline void Click(QDialog* dialog, int id) { FindControl<QPushButton>(dialog, id)->click(); }

}  // namespace vodaraded::test
