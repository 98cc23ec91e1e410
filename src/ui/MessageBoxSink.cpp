#include "ui/MessageBoxSink.h"

#include <QMessageBox>

namespace vodaraded {

void MessageBoxSink::ShowError(const std::string& text, const std::string& caption, const std::string& detail) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, nullptr);
  box.setWindowModality(Qt::ApplicationModal);
  // Shown in full beside the fixed text, not hidden behind a button.
  if (!detail.empty()) box.setInformativeText(QString::fromLocal8Bit(detail.c_str()));
  box.exec();
}

}  // namespace vodaraded
