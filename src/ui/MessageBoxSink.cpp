#include "ui/MessageBoxSink.h"

#include <QMessageBox>

namespace vodaraded {

void MessageBoxSink::Show(const QString& caption, const QString& text, const QString& detail) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, nullptr);
  box.setWindowModality(Qt::ApplicationModal);
  // Shown in full beside the fixed text, not hidden behind a button.
  if (!detail.isEmpty()) box.setInformativeText(detail);
  box.exec();
}

}  // namespace vodaraded
