#include "ui/FileChooser.h"

#include <QFileDialog>

namespace vodaraded {

namespace {

const QString kTitle = QString::fromUtf8("Choisissez le fichier à lire.");
const QString kFilter = QStringLiteral("Fichier ivk (*.ivk)");

std::optional<QString> Run(QFileDialog& dialog, const QString& remembered) {
  dialog.setNameFilter(kFilter);
  if (!remembered.isEmpty()) dialog.selectFile(remembered);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

std::optional<QString> QtFileChooser::ChooseSaveFile(QWidget* owner, const QString& remembered) {
  QFileDialog dialog(owner, kTitle);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);  // a new name must be possible; replacing asks first
  return Run(dialog, remembered);
}

std::optional<QString> QtFileChooser::ChooseOpenFile(QWidget* owner, const QString& remembered) {
  QFileDialog dialog(owner, kTitle);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Run(dialog, remembered);
}

}  // namespace vodaraded
