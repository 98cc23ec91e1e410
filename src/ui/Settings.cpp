#include "ui/Settings.h"

#include <QSettings>

namespace vodaraded {

namespace {

// ~/.config/vodaraded/vodaraded.conf
QSettings Open() { return QSettings(QStringLiteral("vodaraded"), QStringLiteral("vodaraded")); }

const QString kBackupKey = QStringLiteral("write/backupBefore");
const QString kVerifyKey = QStringLiteral("write/verifyAfter");
const QString kSendEveryKey = QStringLiteral("write/sendEvery");

}  // namespace

WindowOptions LoadSavedOptions() {
  const QSettings settings = Open();
  WindowOptions options;
  SequenceOptions& sequences = options.sequences;
  sequences.backup = settings.value(kBackupKey, sequences.backup).toBool();
  sequences.verify = settings.value(kVerifyKey, sequences.verify).toBool();
  sequences.sendEvery = settings.value(kSendEveryKey, sequences.sendEvery).toBool();
  return options;
}

void SaveOptions(const WindowOptions& options) {
  QSettings settings = Open();
  settings.setValue(kBackupKey, options.sequences.backup);
  settings.setValue(kVerifyKey, options.sequences.verify);
  settings.setValue(kSendEveryKey, options.sequences.sendEvery);
}

}  // namespace vodaraded
