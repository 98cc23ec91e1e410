/*
 * Keeps three of the window's options in an INI file between runs. The constructor works out the
 * path and checks once what is there; problem_ then decides whether Load and Save touch the file
 * at all. Both open a short-lived QSettings on that path and share the keys below.
 */
#include "ui/Settings.h"

#include <sys/stat.h>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>

#include "files/FileAccess.h"

namespace vodaraded {

namespace {

const QString kBackupKey = QStringLiteral("write/backupBefore");
const QString kVerifyKey = QStringLiteral("write/verifyAfter");
const QString kSendEveryKey = QStringLiteral("write/sendEvery");

}  // namespace

SettingsFile::SettingsFile()
    : path_(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                              QStringLiteral("/vodaraded/vodaraded.conf"))
                .toStdString()) {
  // QSettings reads its file as soon as it is made, and would wait there for
  // a FIFO's writer.
  struct stat info {};
  // Follows links, so a link to a regular file passes.
  if (::stat(path_.c_str(), &info) != 0) {
    // With no file yet, Load finds no keys and Save can create it.
    if (errno != ENOENT) problem_ = SystemError(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem_ = FileError::kNotRegularFile;
  }
}

WindowOptions SettingsFile::Load() const {
  WindowOptions options;
  if (problem_) return options;
  const QSettings settings(QFile::decodeName(QByteArray::fromStdString(path_)), QSettings::IniFormat);
  SequenceOptions& sequences = options.sequences;
  // The fallback is the field's own default, so a missing key changes nothing.
  sequences.backup = settings.value(kBackupKey, sequences.backup).toBool();
  sequences.verify = settings.value(kVerifyKey, sequences.verify).toBool();
  sequences.sendEvery = settings.value(kSendEveryKey, sequences.sendEvery).toBool();
  return options;
}

void SettingsFile::Save(const WindowOptions& options) const {
  if (problem_) return;
  // Its destructor writes the values out on return.
  QSettings settings(QFile::decodeName(QByteArray::fromStdString(path_)), QSettings::IniFormat);
  settings.setValue(kBackupKey, options.sequences.backup);
  settings.setValue(kVerifyKey, options.sequences.verify);
  settings.setValue(kSendEveryKey, options.sequences.sendEvery);
}

}  // namespace vodaraded
