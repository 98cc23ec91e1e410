#pragma once

#include <QDialog>

class QCheckBox;

namespace vodaraded {

// The choices the Options dialog offers, one check box each.
struct OptionChoices {
  bool allowPowerOff = true;
  bool backupBeforeWrite = true;  // read the board before each write and keep it in the history
  bool verifyAfterWrite = true;   // read the board back after each write
  bool sendEvery = false;         // send every register, not only those the board holds otherwise
  bool operator==(const OptionChoices&) const = default;
};

// The program's options. Each click on a check box flips its option and
// reports Changed() at once, so it takes effect while the dialog is still
// up; there is nothing to cancel. OK closes.
class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  OptionsDialog(const OptionChoices& options, QWidget* owner);
  OptionChoices Chosen() const;

 signals:
  void Changed();

 private:
  QCheckBox* powerOff_;
  QCheckBox* backup_;
  QCheckBox* verify_;
  QCheckBox* sendEvery_;
};

}  // namespace vodaraded
