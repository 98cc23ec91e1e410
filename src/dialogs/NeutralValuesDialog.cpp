#include "dialogs/NeutralValuesDialog.h"

#include <QLabel>
#include <QPushButton>

#include "dialogs/DialogIds.h"
#include "dialogs/DialogTemplate.h"

namespace vodaraded {

using detail::DialogTemplate;

NeutralValuesDialog::NeutralValuesDialog(QWidget* owner) : QDialog(owner) {
  const DialogTemplate form(*this, tr("Neutral values"), 140, 145);

  // Has no action yet; as the default button it also takes Enter, so Enter
  // does not leave the page either.
  QPushButton* write = form.Button(ids::kNeutralWrite, tr("Write PIC"), 7, 124, 50, 14);
  write->setDefault(true);

  QPushButton* cancel = form.Button(ids::kCancel, tr("Cancel"), 83, 124, 50, 14);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &NeutralValuesDialog::reject);

  form.Text(tr("Neutrals values read from the PIC"), 15, 26, 110, 8);
}

void NeutralValuesDialog::accept() {}

void NeutralValuesDialog::reject() { done(ids::kCancel); }

}  // namespace vodaraded
