#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "registers/ErrorSink.h"

namespace vodaraded {

// Tells the desktop session that the user is active, so the screen does not
// blank while the program keeps repainting.
class IdleTimer {
 public:
  virtual ~IdleTimer() = default;
  virtual void ResetIdleTimer() = 0;
};

// The session's screen-saver service over D-Bus; does nothing where there
// is no session bus.
class ScreenSaverIdleTimer final : public IdleTimer {
 public:
  void ResetIdleTimer() override;
};

// The save and open dialogs, behind a seam so tests can give the name.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  virtual std::optional<QString> ChooseSaveFile(QWidget* owner, const QString& remembered) = 0;
  virtual std::optional<QString> ChooseOpenFile(QWidget* owner, const QString& remembered) = 0;
};

class QtFileChooser final : public FileChooser {
 public:
  std::optional<QString> ChooseSaveFile(QWidget* owner, const QString& remembered) override;
  std::optional<QString> ChooseOpenFile(QWidget* owner, const QString& remembered) override;
};

// Failures as application-modal message boxes without an owner, with an OK
// button; the device or file and the system's reason go in the details.
class MessageBoxSink final : public ErrorSink {
 public:
  void ShowError(const std::string& text, const std::string& caption, const std::string& detail) override;
};

}  // namespace vodaraded
