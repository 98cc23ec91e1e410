#include "ui/FileChooser.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace vodaraded {

namespace {

// One title for both, as on the handheld; a catalog may word the save
// dialog's as a save.
QString OpenTitle() { return QCoreApplication::translate("FileChooser", "Choisissez le fichier à lire."); }
QString SaveTitle() { return QCoreApplication::translate("FileChooser", "Choisissez le fichier à lire.", "save"); }

std::optional<QString> Run(QFileDialog& dialog, const QString& remembered) {
  dialog.setNameFilter(QCoreApplication::translate("FileChooser", "Fichier ivk (*.ivk)"));
  if (!remembered.isEmpty()) dialog.selectFile(remembered);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

std::optional<QString> QtFileChooser::ChooseSaveFile(QWidget* owner, const QString& remembered) {
  QFileDialog dialog(owner, SaveTitle());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);  // a new name must be possible; replacing asks first
  return Run(dialog, remembered);
}

std::optional<QString> QtFileChooser::ChooseOpenFile(QWidget* owner, const QString& remembered) {
  QFileDialog dialog(owner, OpenTitle());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return Run(dialog, remembered);
}

}  // namespace vodaraded
