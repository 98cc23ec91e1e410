#pragma once

#include <QDialog>

class QCheckBox;

namespace vodaraded {

// What the Options dialog sets.
struct Options {
  bool allowPowerOff = true;
  bool backupBeforeWrite = true;  // read the board before each write and keep it in the history
  bool verifyAfterWrite = true;   // read the board back after each write
  bool operator==(const Options&) const = default;
};

// The checks around a write as last chosen, from the user's config folder;
// the power-off option is not kept and starts on.
Options LoadSavedOptions();
void SaveOptions(const Options& options);

// The program's options. Each click on a check box flips its option and
// reports Changed() at once, so it takes effect while the dialog is still
// up; there is nothing to cancel. OK closes.
class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  OptionsDialog(const Options& options, QWidget* owner);
  Options Chosen() const;

 signals:
  void Changed();

 private:
  QCheckBox* powerOff_;
  QCheckBox* backup_;
  QCheckBox* verify_;
};

}  // namespace vodaraded
