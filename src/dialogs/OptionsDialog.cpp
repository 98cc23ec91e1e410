/*
 * Builds the form from the options given and reads them back from the check boxes, which hold the
 * state themselves; Changed carries no values, so a listener calls Chosen for them.
 */
#include "dialogs/OptionsDialog.h"

#include <QCheckBox>
#include <QPushButton>

#include "dialogs/DialogIds.h"
#include "dialogs/DialogTemplate.h"

namespace vodaraded {

using detail::DialogTemplate;

OptionsDialog::OptionsDialog(const OptionChoices& options, QWidget* owner) : QDialog(owner) {
  const DialogTemplate form(*this, tr("Dialog"), 140, 146);

  QPushButton* ok = form.Button(ids::kOk, tr("OK"), 44, 125, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto check = [&](const QString& text, int id, int y, bool on) {
    auto* box = new QCheckBox(text, this);
    form.Place(*box, id, 7, y, 115, 10);
    box->setChecked(on);
    // The clicked signal is sent for the user's clicks and not for setChecked, so filling the box
    // from code reports no change.
    connect(box, &QCheckBox::clicked, this, &OptionsDialog::Changed);
    return box;
  };
  powerOff_ = check(tr("Extinction du PPC"), ids::kPowerOffCheck, 40, options.allowPowerOff);
  backup_ = check(tr("Backup before write"), ids::kBackupCheck, 60, options.backupBeforeWrite);
  verify_ = check(tr("Verify after write"), ids::kVerifyCheck, 76, options.verifyAfterWrite);
  sendEvery_ = check(tr("Send every register"), ids::kSendEveryCheck, 92, options.sendEvery);
}

OptionChoices OptionsDialog::Chosen() const {
  // In the order of the fields of OptionChoices; they are all bool, so a swap would compile
  // unnoticed.
  return {powerOff_->isChecked(), backup_->isChecked(), verify_->isChecked(), sendEvery_->isChecked()};
}

}  // namespace vodaraded
