#include "dialogs/OptionsDialog.h"

#include <QCheckBox>
#include <QPushButton>

#include "dialogs/DialogIds.h"
#include "dialogs/DialogTemplate.h"

namespace vodaraded {

using detail::DialogTemplate;

OptionsDialog::OptionsDialog(const Options& options, QWidget* owner) : QDialog(owner) {
  const DialogTemplate form(*this, QStringLiteral("Dialog"), 140, 146);

  QPushButton* ok = form.Button(ids::kOk, QStringLiteral("OK"), 44, 125, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  powerOff_ = new QCheckBox(QStringLiteral("Extinction du PPC"), this);
  form.Place(*powerOff_, ids::kPowerOffCheck, 7, 40, 115, 10);
  powerOff_->setChecked(options.allowPowerOff);
  connect(powerOff_, &QCheckBox::clicked, this, &OptionsDialog::Changed);
}

Options OptionsDialog::Chosen() const {
  Options options;
  options.allowPowerOff = powerOff_->isChecked();
  return options;
}

}  // namespace vodaraded
