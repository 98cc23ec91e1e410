#include "dialogs/OptionsDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>

#include "dialogs/DialogIds.h"
#include "dialogs/DialogTemplate.h"

namespace vodaraded {

using detail::DialogTemplate;

namespace {

// ~/.config/vodaraded/vodaraded.conf
QSettings Settings() { return QSettings(QStringLiteral("vodaraded"), QStringLiteral("vodaraded")); }

const QString kBackupKey = QStringLiteral("write/backupBefore");
const QString kVerifyKey = QStringLiteral("write/verifyAfter");

}  // namespace

Options LoadSavedOptions() {
  const QSettings settings = Settings();
  Options options;
  options.backupBeforeWrite = settings.value(kBackupKey, options.backupBeforeWrite).toBool();
  options.verifyAfterWrite = settings.value(kVerifyKey, options.verifyAfterWrite).toBool();
  return options;
}

void SaveOptions(const Options& options) {
  QSettings settings = Settings();
  settings.setValue(kBackupKey, options.backupBeforeWrite);
  settings.setValue(kVerifyKey, options.verifyAfterWrite);
}

OptionsDialog::OptionsDialog(const Options& options, QWidget* owner) : QDialog(owner) {
  const DialogTemplate form(*this, QStringLiteral("Dialog"), 140, 146);

  QPushButton* ok = form.Button(ids::kOk, QStringLiteral("OK"), 44, 125, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto check = [&](const QString& text, int id, int y, bool on) {
    auto* box = new QCheckBox(text, this);
    form.Place(*box, id, 7, y, 115, 10);
    box->setChecked(on);
    connect(box, &QCheckBox::clicked, this, &OptionsDialog::Changed);
    return box;
  };
  powerOff_ = check(QStringLiteral("Extinction du PPC"), ids::kPowerOffCheck, 40, options.allowPowerOff);
  backup_ = check(QStringLiteral("Backup before write"), ids::kBackupCheck, 60, options.backupBeforeWrite);
  verify_ = check(QStringLiteral("Verify after write"), ids::kVerifyCheck, 76, options.verifyAfterWrite);
}

Options OptionsDialog::Chosen() const {
  return {powerOff_->isChecked(), backup_->isChecked(), verify_->isChecked()};
}

}  // namespace vodaraded
