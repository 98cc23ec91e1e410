#include "ui/MessageBoxSink.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace vodaraded {

namespace {

// An application-modal box without an owner; the detail is shown in full
// beside the fixed text, not hidden behind a button. Both are plain text:
// they hold file and port names, which Qt would take for markup where they
// look like it ("a<b>x.ivk").
void Prepare(QMessageBox& box, const QString& detail) {
  box.setWindowModality(Qt::ApplicationModal);
  box.setTextFormat(Qt::PlainText);
  if (!detail.isEmpty()) box.setInformativeText(detail);
  // The informative text has no format of its own to set.
  for (auto* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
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
