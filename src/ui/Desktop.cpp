/*
 * Reaches the desktop for the rest of the program: the screen saver over D-Bus, the file dialogs
 * and the error box. The two chooser methods set up a dialog for saving or for opening and leave
 * the rest to Run. The dialogs and the error box block their caller until the user closes them,
 * while the screen-saver call goes out without waiting.
 */
#include "ui/Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileDialog>
#include <QMessageBox>

namespace vodaraded {

void ScreenSaverIdleTimer::ResetIdleTimer() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                             QStringLiteral("/org/freedesktop/ScreenSaver"),
                                             QStringLiteral("org.freedesktop.ScreenSaver"),
                                             QStringLiteral("SimulateUserActivity"));
  // Fire and forget: a repaint never waits on the bus.
  bus.send(call);
}

namespace {

const QString kTitle = QString::fromUtf8("Choisissez le fichier à lire.");
const QString kFilter = QStringLiteral("Fichier ivk (*.ivk)");

// Gives no value when the user cancels, so callers can tell that from a chosen path. The
// remembered name is preselected if there is one.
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

// Caption and text are read as UTF-8, but the detail is decoded in the locale's encoding, as it
// can carry the system's own wording and file names.
void MessageBoxSink::ShowError(const std::string& text, const std::string& caption, const std::string& detail) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, nullptr);
  box.setWindowModality(Qt::ApplicationModal);
  if (!detail.empty()) {
    // Shown in full beside the fixed text, not hidden behind a button.
    box.setInformativeText(QString::fromLocal8Bit(detail.c_str()));
  }
  box.exec();
}

}  // namespace vodaraded
