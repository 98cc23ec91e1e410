#pragma once

#include <QDialog>

namespace vodaraded {

// A page without values. "Write PIC" does nothing; "Cancel", Escape and the
// window's close button end it with result ids::kCancel (2).
class NeutralValuesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit NeutralValuesDialog(QWidget* owner);
  // The handheld's Done (command 1) is no way out of this page.
  void accept() override;
  void reject() override;
};

}  // namespace vodaraded
