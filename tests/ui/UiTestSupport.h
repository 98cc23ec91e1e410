#pragma once

#include <optional>

#include "ui/Desktop.h"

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

}  // namespace vodaraded::test
