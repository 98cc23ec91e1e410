#pragma once

#include <QDialog>
#include <QString>

#include "registers/RegisterTable.h"

class QTableWidget;

namespace vodaraded {

// The registers in which two configurations differ: number, panel label,
// the first's value and the second's, each row with a check box, all
// ticked. Most often the first is the panel and the second a file, the
// board or a history entry. "Take these values" and "Write ticked to board"
// end it accepted, with the ticked registers, whose second values the
// caller takes; Close leaves everything as it was.
class CompareDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Action { kTake, kWrite };
  struct Side {
    const RegisterTable& table;
    QString name;
  };
  CompareDialog(const RegisterTable& panel, const RegisterTable& other, const QString& otherName, QWidget* owner);
  CompareDialog(const Side& first, const Side& second, const QString& title, QWidget* owner);

  Action Chosen() const { return chosen_; }
  RegisterMask Ticked() const;

 private:
  QTableWidget* table_;
  Action chosen_ = Action::kTake;
};

}  // namespace vodaraded
