#include "dialogs/HistoryDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"

namespace vodaraded {

HistoryDialog::HistoryDialog(const std::vector<HistoryRow>& rows, QWidget* owner)
    : QDialog(owner), table_(new QTableWidget(this)) {
  setWindowTitle(tr("History"));
  setModal(true);

  table_->setObjectName(ControlName(ids::kHistoryList));
  table_->setAccessibleName(tr("History entries"));
  table_->setColumnCount(3);
  table_->setHorizontalHeaderLabels({tr("Time"), tr("Kind"), tr("Differs from panel")});
  table_->setRowCount(static_cast<int>(rows.size()));
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int row = 0; row < table_->rowCount(); ++row) {
    const HistoryRow& entry = rows[static_cast<std::size_t>(row)];
    table_->setItem(row, 0, new QTableWidgetItem(entry.time));
    table_->setItem(row, 1, new QTableWidgetItem(entry.kind));
    auto* differing = new QTableWidgetItem(entry.differing ? QString::number(*entry.differing) : QStringLiteral("?"));
    differing->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(row, 2, differing);
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox(this);
  compare_ = buttons->addButton(tr("Compare"), QDialogButtonBox::ActionRole);
  compare_->setObjectName(ControlName(ids::kHistoryCompare));
  load_ = buttons->addButton(tr("Load"), QDialogButtonBox::ActionRole);
  load_->setObjectName(ControlName(ids::kHistoryLoad));
  QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
  close->setObjectName(ControlName(ids::kCancel));
  connect(compare_, &QPushButton::clicked, this, [this] { Choose(Action::kCompare); });
  connect(load_, &QPushButton::clicked, this, [this] { Choose(Action::kLoad); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { Choose(Action::kCompare); });
  auto enable = [this] {
    const bool one = !table_->selectionModel()->selectedRows().isEmpty();
    compare_->setEnabled(one);
    load_->setEnabled(one);
  };
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, enable);
  if (table_->rowCount() > 0) table_->selectRow(0);
  enable();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(buttons);
  int width = table_->frameWidth() * 2;
  for (int column = 0; column < 3; ++column) width += table_->columnWidth(column);
  table_->setMinimumSize(width + 24, table_->verticalHeader()->defaultSectionSize() * 12);
}

void HistoryDialog::Choose(Action action) {
  const auto selected = table_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  chosen_ = Choice{action, selected.front().row()};
  accept();
}

}  // namespace vodaraded
