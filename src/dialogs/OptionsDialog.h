#pragma once

#include <QDialog>

class QCheckBox;

namespace vodaraded {

// What the Options dialog sets.
struct Options {
  bool allowPowerOff = true;
  bool operator==(const Options&) const = default;
};

// The power-off option. Each click on the check box flips it and reports
// Changed() at once, so it takes effect while the dialog is still up; there
// is nothing to cancel. OK closes.
class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  OptionsDialog(const Options& options, QWidget* owner);
  Options Chosen() const;

 signals:
  void Changed();

 private:
  QCheckBox* powerOff_;
};

}  // namespace vodaraded
