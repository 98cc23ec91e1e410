/*
 * Shows the registers in which two tables differ and lets the user tick the ones the caller is to
 * take or write. The constructor turns the values into cell text, so it needs the two tables only
 * while it runs. After that the check boxes in the first column are the sole record of the
 * selection. Ticked() reads them both to enable the buttons and to answer the caller, and chosen_
 * tells which button accepted the dialog.
 */
#include "dialogs/CompareDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"
#include "registers/Comparison.h"

namespace vodaraded {

// The temporary Sides refer to the caller's tables and last until the delegated constructor
// returns; it keeps neither of them.
CompareDialog::CompareDialog(const RegisterTable& panel, const RegisterTable& other, const QString& otherName,
                             QWidget* owner)
    : CompareDialog({panel, tr("Panel")}, {other, otherName}, tr("Compare with %1").arg(otherName), owner) {}

CompareDialog::CompareDialog(const Side& first, const Side& second, const QString& title, QWidget* owner)
    : QDialog(owner), table_(new QTableWidget(this)) {
  setWindowTitle(title);
  setModal(true);

  const RegisterTable &panel = first.table, &other = second.table;
  const std::vector<int> differing = DifferingRegisters(panel, other);
  table_->setObjectName(ControlName(ids::kCompareTable));
  table_->setAccessibleName(tr("Differing registers"));
  table_->setColumnCount(4);
  table_->setHorizontalHeaderLabels({tr("Register"), tr("Label"), first.name, second.name});
  table_->setRowCount(static_cast<int>(differing.size()));
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  for (int row = 0; row < table_->rowCount(); ++row) {
    const int n = differing[static_cast<std::size_t>(row)];
    const QString cells[] = {QString::number(n), QCoreApplication::translate("Register", InfoForRegister(n).label),
                             QString::number(panel.Get(n)), QString::number(other.Get(n))};
    for (int column = 0; column < 4; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column != 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (column == 0) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The row is only a position in the list, so the item carries its register number for
        // Ticked(): if registers 3 and 9 differ, row 1 holds 9.
        item->setData(Qt::UserRole, n);
      }
      table_->setItem(row, column, item);
    }
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);

  auto* summary = new QLabel(differing.empty() ? tr("No differences.")
                                               : tr("%n registers differ.", nullptr, static_cast<int>(differing.size())),
                             this);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* take = buttons->addButton(tr("Take these values"), QDialogButtonBox::AcceptRole);
  take->setObjectName(ControlName(ids::kTakeValues));
  QPushButton* write = buttons->addButton(tr("Write ticked to board"), QDialogButtonBox::ActionRole);
  write->setObjectName(ControlName(ids::kWriteTicked));
  // An ActionRole button does not make the box emit accepted(), so this one accepts the dialog
  // itself, after setting chosen_. The take button goes through accepted() and leaves chosen_ at
  // kTake.
  connect(write, &QPushButton::clicked, this, [this] {
    chosen_ = Action::kWrite;
    accept();
  });
  // Only ticked rows are taken or written.
  auto enable = [this, take, write] {
    const bool any = Ticked().any();
    take->setEnabled(any);
    write->setEnabled(any);
  };
  // Connected after the rows are filled, so that filling them does not call it for each change;
  // the direct call below sets the first state, with both buttons disabled when nothing differs.
  connect(table_, &QTableWidget::itemChanged, this, enable);
  enable();
  QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
  close->setObjectName(ControlName(ids::kCancel));
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary);
  layout->addWidget(table_);
  layout->addWidget(buttons);
  // Wide enough for every column, and tall enough for eight rows.
  int width = table_->frameWidth() * 2;
  // Uses the widths resizeColumnsToContents() set: a frame of 1 and columns of 60, 120, 50 and 50
  // give 282, hence a minimum width of 306.
  for (int column = 0; column < 4; ++column) width += table_->columnWidth(column);
  table_->setMinimumSize(width + 24, table_->verticalHeader()->defaultSectionSize() * 8);
}

// Bits are indexed by register number, not by row; with no rows the mask is empty.
RegisterMask CompareDialog::Ticked() const {
  RegisterMask ticked;
  for (int row = 0; row < table_->rowCount(); ++row) {
    const QTableWidgetItem* item = table_->item(row, 0);
    if (item && item->checkState() == Qt::Checked) ticked.set(static_cast<std::size_t>(item->data(Qt::UserRole).toInt()));
  }
  return ticked;
}

}  // namespace vodaraded
