#pragma once

#include <QDialog>
#include <QString>

#include "registers/RegisterTable.h"

class QTableWidget;

namespace vodaraded {

// The registers in which the panel and another configuration (a file, the
// board, a history entry) differ: number, panel label, the panel's value
// and the other's. "Take these values" ends it accepted, so the caller
// takes them onto the panel; Close leaves everything as it was.
class CompareDialog : public QDialog {
  Q_OBJECT
 public:
  CompareDialog(const RegisterTable& panel, const RegisterTable& other, const QString& otherName, QWidget* owner);



 private:
  QTableWidget* table_;
};

}  // namespace vodaraded
