#include "dialogs/PortChooserDialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"

namespace vodaraded {

PortChooserDialog::PortChooserDialog(const std::vector<PortEntry>& ports, const PortChoice& current, QWidget* owner)
    : QDialog(owner), list_(new QListWidget(this)), path_(new QLineEdit(this)) {
  setWindowTitle(tr("Port serie"));
  setModal(true);
  const DialogUnits units(fontMetrics());
  setMinimumWidth(units.X(300));  // room for a typed by-id path

  list_->setObjectName(ControlName(ids::kPortList));
  list_->setAccessibleName(tr("Port"));  // a list takes no name from its label
  // Rows with air above and below their text, clear of the frame and of each
  // other, in a list that is as tall as its rows rather than a fixed, mostly
  // empty block.
  list_->setStyleSheet(QStringLiteral("QListView::item { padding: %1px 0; }").arg(units.Y(2)));
  list_->setSpacing(units.X(2));
  // The port in use may be named by its node or by its by-id path.
  const std::string inUse = current.simulated ? std::string() : QFile::encodeName(current.device).toStdString();
  int currentRow = -1;
  for (const auto& port : ports) {
    auto* item = new QListWidgetItem(QString::fromStdString(port.RowText()), list_);
    const QString device = QString::fromStdString(port.device);
    item->setData(Qt::UserRole, device);
    // What is opened: for an adapter its stable by-id path.
    item->setToolTip(device);
    if (currentRow < 0 && port.Names(inUse)) currentRow = list_->count() - 1;
  }
  // The simulated board's entry is the one without a device.
  new QListWidgetItem(tr("Carte simulee"), list_);

  path_->setObjectName(ControlName(ids::kPortPath));
  path_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  ok_->setObjectName(ControlName(ids::kOk));
  QPushButton* cancel = buttons->addButton(tr("Annuler"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(ControlName(ids::kCancel));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* portLabel = new QLabel(tr("Port :"), this);
  portLabel->setBuddy(list_);
  auto* pathRow = new QFormLayout;
  pathRow->addRow(tr("Autre chemin :"), path_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(portLabel);
  layout->addWidget(list_);
  layout->addLayout(pathRow);
  layout->addWidget(buttons);
  // The list is as tall as its rows and as wide as its longest one, so a
  // row scrolls sideways only where the screen is short (a new dialog gets
  // at most two thirds of it otherwise).
  const int around = 2 * (list_->spacing() + list_->frameWidth());
  int height = around;
  for (int row = 0; row < list_->count(); ++row) height += list_->sizeHintForRow(row) + 2 * list_->spacing();
  list_->setMinimumHeight(height);
  const QMargins margins = layout->contentsMargins();
  const int screenWidth = screen()->availableGeometry().width() - margins.left() - margins.right();
  list_->setMinimumWidth(std::min(list_->sizeHintForColumn(0) + around, screenWidth));

  // Whichever was touched last decides: picking an entry clears the typed
  // path, typing a path drops the entry.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!list_->selectedItems().isEmpty()) path_->clear();
    UpdateOk();
  });
  connect(path_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.trimmed().isEmpty()) list_->clearSelection();
    UpdateOk();
  });
  connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);

  if (current.simulated) currentRow = list_->count() - 1;
  if (currentRow >= 0) list_->setCurrentRow(currentRow);
  // A port that is not listed (gone, or typed last time) shows as typed.
  if (list_->selectedItems().isEmpty()) path_->setText(current.device);
  UpdateOk();
}

PortChoice PortChooserDialog::Chosen() const {
  const QString typed = path_->text().trimmed();
  if (!typed.isEmpty()) return {false, typed};
  const auto selected = list_->selectedItems();
  if (selected.isEmpty()) return {};
  const QVariant device = selected.first()->data(Qt::UserRole);
  return device.isValid() ? PortChoice{false, device.toString()} : PortChoice{true, {}};
}

void PortChooserDialog::UpdateOk() { ok_->setEnabled(!Chosen().IsEmpty()); }

}  // namespace vodaraded
