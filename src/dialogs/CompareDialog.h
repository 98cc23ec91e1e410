#pragma once

#include <QDialog>
#include <QString>

#include "registers/RegisterTable.h"

class QTableWidget;

namespace vodaraded {

// The registers in which the panel and another configuration (a file, the
// board, a history entry) differ: number, panel label, the panel's value
// and the other's, each row with a check box, all ticked. "Take these
// values" and "Write ticked to board" end it accepted, with the ticked
// registers; Close leaves everything as it was.
class CompareDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Action { kTake, kWrite };
  CompareDialog(const RegisterTable& panel, const RegisterTable& other, const QString& otherName, QWidget* owner);

  Action Chosen() const { return chosen_; }
  RegisterMask Ticked() const;

 private:
  QTableWidget* table_;
  Action chosen_ = Action::kTake;
};

}  // namespace vodaraded
