/*
 * Lists stored entries in a table, filters them, and ends with a choice of rows or registers for
 * the caller to act on. A change to the filter text or kind runs Filter, which gives the model a
 * new query; the model counts the matches at once and reads rows later, as the view asks for data.
 * Selecting rows or ticking registers runs Enable, which sets what the buttons allow. The buttons
 * and the double click meet in Choose, which stores the choice before it accepts, so the caller
 * reads Chosen after the dialog has ended.
 */
#include "dialogs/HistoryDialog.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <map>

#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

// The rows of the source, read a page at a time as the view asks for them
// and kept for a while, so that a long history costs only what is shown.
class HistoryModel final : public QAbstractTableModel {
 public:
  // kColumns is the count, so a new column goes before it. The dialog sizes the columns below
  // kNote and lets the last one stretch, so kNote has to stay last.
  enum Column { kTime, kKind, kDiffering, kNote, kColumns };
  static constexpr std::size_t kPage = 100;
  static constexpr std::size_t kPagesKept = 20;

  // The source is held by reference and must outlive the model. The list is empty until SetQuery
  // runs.
  HistoryModel(HistorySource& source, QObject* parent) : QAbstractTableModel(parent), source_(source) {}

  void SetQuery(const HistoryQuery& query) {
    beginResetModel();
    query_ = query;
    // The pages belong to the old query; kept, they would show its rows under the new count.
    pages_.clear();
    // Qt numbers rows with int, so a larger count is cut to INT_MAX instead of turning negative.
    rows_ = static_cast<int>(std::min<std::size_t>(source_.Count(query), INT_MAX));
    endResetModel();
  }

  // The row, read from the source if need be; none where the source gave
  // fewer rows than it counted (entries pruned meanwhile).
  const HistoryRow* Row(int row) const { return Fetch(row); }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case kTime: return HistoryDialog::tr("Time");
      case kKind: return HistoryDialog::tr("Kind");
      case kDiffering: return HistoryDialog::tr("Differs from panel");
      case kNote: return HistoryDialog::tr("Note");
    }
    return {};
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // An invalid index has row -1, for which Fetch gives null, so one test covers it as well as a
    // row the source did not give.
    const HistoryRow* row = Row(index.row());
    if (!row) return {};
    switch (role) {
      case Qt::DisplayRole:
        switch (index.column()) {
          case kTime: return row->time;
          case kKind: return row->kind;
          case kDiffering: return QString::number(row->differing);
          case kNote: return Visible(row->note);
        }
        break;
      case Qt::EditRole:
        // The editor gets the note as stored, not the text from Visible, so that changes made for
        // display are not saved into the note.
        if (index.column() == kNote) return row->note;
        break;
      case Qt::ToolTipRole:
        // A long note, whole; as plain text, whatever it holds.
        if (index.column() == kNote && !row->note.isEmpty())
          return Qt::convertFromPlainText(Visible(row->note), Qt::WhiteSpaceNormal);
        break;
      case Qt::TextAlignmentRole:
        if (index.column() == kDiffering) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == kNote && Row(index.row())) flags |= Qt::ItemIsEditable;
    return flags;
  }

  // Saves first and changes the shown row after, in its page. The query is not run again: a row
  // whose new note no longer matches the filter stays until the next SetQuery.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (index.column() != kNote || role != Qt::EditRole) return false;
    HistoryRow* shown = Fetch(index.row());
    if (!shown) return false;
    const QString note = value.toString();
    if (note == shown->note) return true;
    // Refused, the cell keeps the note as it was.
    if (!source_.SetNote(shown->id, note)) return false;
    shown->note = note;
    emit dataChanged(index, index);
    return true;
  }

 private:
  // Finds a row through its page and reads the page on a miss: row 250 is place 50 on page 2, read
  // as 100 rows from offset 200. The pointer leads into the page and holds until that page is
  // dropped or SetQuery clears them all, so callers use it before they fetch another row.
  HistoryRow* Fetch(int row) const {
    if (row < 0 || row >= rows_) return nullptr;
    const std::size_t page = static_cast<std::size_t>(row) / kPage, at = static_cast<std::size_t>(row) % kPage;
    auto found = pages_.find(page);
    if (found == pages_.end()) {
      if (pages_.size() >= kPagesKept) {
        // The page farthest from this one goes.
        auto farthest = std::max_element(pages_.begin(), pages_.end(), [page](const auto& a, const auto& b) {
          return Distance(a.first, page) < Distance(b.first, page);
        });
        // With pages 0 to 19 held and page 20 wanted, page 0 is 20 away and goes, while the pages
        // near the wanted one survive.
        pages_.erase(farthest);
      }
      // A short or empty page is kept like a full one, so the source is not asked for it again at
      // each repaint.
      found = pages_.emplace(page, source_.Rows(query_, page * kPage, kPage)).first;
    }
    return at < found->second.size() ? &found->second[at] : nullptr;
  }

  // Takes the smaller from the larger, since the unsigned difference the other way round would
  // wrap to a huge number.
  static std::size_t Distance(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }

  HistorySource& source_;
  HistoryQuery query_;
  int rows_ = 0;
  // Mutable because the const readers fill it. Adding or dropping a page leaves the others of a
  // map in place, so pointers into those stay good.
  mutable std::map<std::size_t, std::vector<HistoryRow>> pages_;
};

HistoryDialog::HistoryDialog(HistorySource& source, const QStringList& registerLabels,
                             const std::vector<int>& charted, QWidget* owner)
    : QDialog(owner),
      model_(new HistoryModel(source, this)),
      text_(new QLineEdit(this)),
      kind_(new QComboBox(this)),
      table_(new QTableView(this)),
      count_(new QLabel(this)),
      registers_(new QListWidget(this)) {
  setWindowTitle(tr("History"));
  setModal(true);

  text_->setObjectName(ControlName(ids::kHistoryFilter));
  text_->setPlaceholderText(tr("note, kind or port"));
  text_->setClearButtonEnabled(true);
  auto* textLabel = new QLabel(tr("&Filter:"), this);
  textLabel->setBuddy(text_);
  kind_->setObjectName(ControlName(ids::kHistoryKind));
  // The enum value rides along as item data and Filter casts it back, so the order and wording of
  // the items carry no meaning.
  kind_->addItem(tr("All kinds"), static_cast<int>(HistoryQuery::Kind::kAll));
  kind_->addItem(tr("read"), static_cast<int>(HistoryQuery::Kind::kRead));
  kind_->addItem(tr("before write"), static_cast<int>(HistoryQuery::Kind::kBeforeWrite));
  kind_->addItem(tr("write"), static_cast<int>(HistoryQuery::Kind::kWrite));
  auto* kindLabel = new QLabel(tr("&Kind:"), this);
  kindLabel->setBuddy(kind_);

  table_->setObjectName(ControlName(ids::kHistoryList));
  table_->setAccessibleName(tr("History entries"));
  // Setting the model creates the selection model that Enable, Choose and the connection further
  // down use, so this comes before them.
  table_->setModel(model_);
  table_->verticalHeader()->hide();
  // Fixed rows: the view then needs no row it does not show.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Needed by selectedRows, which lists just the rows selected across all their columns.
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
  table_->setWordWrap(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.column() != HistoryModel::kNote) Choose(Action::kCompare);
  });

  registers_->setObjectName(ControlName(ids::kHistoryRegisters));
  registers_->setAccessibleName(tr("Registers to chart"));
  for (int n = 1; n <= kRegisterCount; ++n) {
    // Registers count from 1 and labels from 0; where the label list is too short, the bare number
    // shows.
    auto* item = new QListWidgetItem(registerLabels.value(n - 1, QString::number(n)), registers_);
    item->setData(Qt::UserRole, n);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(std::find(charted.begin(), charted.end(), n) != charted.end() ? Qt::Checked : Qt::Unchecked);
  }
  auto* registersLabel = new QLabel(tr("Registers to c&hart:"), this);
  registersLabel->setBuddy(registers_);
  chart_ = new QPushButton(tr("Chart..."), this);
  chart_->setObjectName(ControlName(ids::kHistoryChart));
  connect(chart_, &QPushButton::clicked, this, [this] { Choose(Action::kChart); });
  // Connected after the list is filled, since setting the check states would otherwise call Enable
  // before compare_ and load_ are created.
  connect(registers_, &QListWidget::itemChanged, this, &HistoryDialog::Enable);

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
  // Enter in the filter must not end the dialog.
  for (QPushButton* button : {compare_, load_, close, chart_}) button->setAutoDefault(false);

  auto* layout = new QGridLayout(this);
  auto* filter = new QHBoxLayout;
  filter->addWidget(textLabel);
  filter->addWidget(text_, 1);
  filter->addWidget(kindLabel);
  filter->addWidget(kind_);
  layout->addLayout(filter, 0, 0);
  layout->addWidget(table_, 1, 0, 3, 1);
  layout->addWidget(registersLabel, 0, 1, Qt::AlignBottom);
  layout->addWidget(registers_, 1, 1);
  layout->addWidget(chart_, 2, 1);
  layout->addWidget(count_, 4, 0);
  layout->addWidget(buttons, 5, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  layout->setRowStretch(3, 1);

  connect(text_, &QLineEdit::textChanged, this, &HistoryDialog::Filter);
  connect(kind_, &QComboBox::currentIndexChanged, this, &HistoryDialog::Filter);
  // Runs by hand for the first list, as the fields have not changed since they were connected. The
  // buttons exist by now, which its call to Enable needs.
  Filter();
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &HistoryDialog::Enable);
  Enable();

  // Room for the columns as the newest rows and the headers need it, and
  // for twelve rows; the rest of the history is not read for this.
  const QFontMetrics metrics = table_->fontMetrics();
  const int margin = 2 * table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 12;
  int width = table_->frameWidth() * 2;
  for (int column = 0; column < HistoryModel::kNote; ++column) {
    int widest = metrics.horizontalAdvance(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    for (int row = 0; row < std::min<int>(model_->rowCount(), HistoryModel::kPage); ++row)
      widest = std::max(widest, metrics.horizontalAdvance(model_->index(row, column).data().toString()));
    table_->setColumnWidth(column, widest + margin);
    width += widest + margin;
  }
  width += metrics.horizontalAdvance(QLatin1Char('x')) * 24;  // the notes
  table_->setMinimumSize(width, table_->verticalHeader()->defaultSectionSize() * 12);
  registers_->setMinimumWidth(registers_->sizeHintForColumn(0) + 2 * registers_->frameWidth() + 24);
}

HistoryDialog::~HistoryDialog() = default;

void HistoryDialog::Filter() {
  const auto kind = static_cast<HistoryQuery::Kind>(kind_->currentData().toInt());
  model_->SetQuery({text_->text(), kind});
  count_->setText(tr("%n entries", nullptr, model_->rowCount()));
  if (model_->rowCount() > 0) table_->selectRow(0);
  // A model reset clears the selection without a selectionChanged signal, so with no match the
  // buttons would otherwise keep their old state.
  Enable();
}

// Follows the same limits as Choose, so a change to one needs the same change in the other.
void HistoryDialog::Enable() {
  const auto selected = table_->selectionModel()->selectedRows().size();
  compare_->setEnabled(selected == 1 || selected == 2);
  load_->setEnabled(selected == 1);
  chart_->setEnabled(!Ticked().empty());
}

// The numbers come out ascending, because the constructor added the items in that order.
std::vector<int> HistoryDialog::Ticked() const {
  std::vector<int> ticked;
  for (int row = 0; row < registers_->count(); ++row) {
    const QListWidgetItem* item = registers_->item(row);
    if (item->checkState() == Qt::Checked) ticked.push_back(item->data(Qt::UserRole).toInt());
  }
  return ticked;
}

void HistoryDialog::Choose(Action action) {
  // The ticked registers go along with each action, while the entries stay empty for a chart.
  Choice choice{action, {}, Ticked()};
  if (action != Action::kChart) {
    auto selected = table_->selectionModel()->selectedRows();
    // The selection model promises no order; by ascending row the entries are newest first, as the
    // source lists them.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // A row the source no longer gives is skipped, so a pair can shrink to one, which still passes
    // for a comparison.
    for (const QModelIndex& index : selected)
      if (const HistoryRow* row = model_->Row(index.row())) choice.entries.push_back(row->id);
    // The double click does not depend on a button being enabled, so the limits are checked here
    // too. Outside them the dialog stays open.
    const std::size_t wanted = action == Action::kLoad ? 1 : 2;
    if (choice.entries.empty() || choice.entries.size() > wanted) return;
  } else if (choice.registers.empty()) {
    return;
  }
  // Stored before accept, so that whoever handles the end of the dialog finds it; after a reject
  // chosen_ stays empty.
  chosen_ = std::move(choice);
  accept();
}

}  // namespace vodaraded
