#include "ui/MessageBoxSink.h"

#include <QMessageBox>
#include <QPushButton>

namespace vodaraded {

namespace {

// An application-modal box without an owner; the detail is shown in full
// beside the fixed text, not hidden behind a button.
void Prepare(QMessageBox& box, const QString& detail) {
  box.setWindowModality(Qt::ApplicationModal);
  if (!detail.isEmpty()) box.setInformativeText(detail);
}

}  // namespace

void MessageBoxSink::Show(const QString& caption, const QString& text, const QString& detail) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, nullptr);
  Prepare(box, detail);
  box.exec();
}

bool MessageBoxSink::Offer(const QString& caption, const QString& text, const QString& detail, const QString& action) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, nullptr);
  Prepare(box, detail);
  QPushButton* take = box.addButton(action, QMessageBox::AcceptRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  return box.clickedButton() == take;
}

}  // namespace vodaraded
