/*
 * Plots register histories as lines over time, with marks for reads, writes and writes that did
 * not take, and lists one register's points in a table below. The constructor takes the series
 * over, fits the axes to the points and adds a line and three mark series for each register.
 * Redraw fills these, thinned to what the pixels can show, and runs again when the plot is resized
 * or the time range changes. The table and the tooltips work on the full series_ instead. The
 * exported functions at the end let the dialog be loaded as a module.
 */
#include "dialogs/RegisterChartDialog.h"

#include <QAbstractTableModel>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <limits>

#include "dialogs/ChartModule.h"
#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"

namespace vodaraded {

namespace {

using Mark = StoryPoint::Mark;

// How near the pointer must rest to a point, in pixels.
constexpr double kReach = 8;

// Shared by the pictures and the marker size of the series, so that the two agree.
constexpr int kMarkerSize = 9;

// The markers, drawn once as pictures: Qt Charts paints a picture at each
// point without an object a point, which a history of any length needs.
QImage Marker(Mark mark, const QColor& colour) {
  QImage image(kMarkerSize, kMarkerSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so the background is cleared before the shape is drawn.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (mark) {
    case Mark::kRead:
      painter.setPen(QPen(colour.darker(150), 1));
      painter.setBrush(colour);
      painter.drawEllipse(QRectF(1.5, 1.5, kMarkerSize - 3, kMarkerSize - 3));
      break;
    case Mark::kWrite:
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(colour);
      // A pen one pixel wide is centred on the outline, so the inset of 0.5 keeps the border whole
      // and inside the picture.
      painter.drawRect(QRectF(0.5, 0.5, kMarkerSize - 1, kMarkerSize - 1));
      break;
    case Mark::kNotTaken:
      painter.setPen(QPen(Qt::red, 2));
      painter.drawLine(QPointF(1, 1), QPointF(kMarkerSize - 1, kMarkerSize - 1));
      painter.drawLine(QPointF(1, kMarkerSize - 1), QPointF(kMarkerSize - 1, 1));
      break;
  }
  return image;
}

// Integer ticks, at most about ten of them.
double TickInterval(double span) {
  // A span of 19 makes 19 steps of 1 but 9.5 steps of 2, so the interval is 2; a span beyond 500
  // gets 100.
  for (double step : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0})
    if (span / step <= 10) return step;
  return 100;
}

// Sums a series up in one line, for the label and for the chart's accessible description. The last
// value is that of the final point in the vector, so the points are expected oldest first, as
// Redraw expects them too.
QString Words(const StorySeries& series) {
  // Also keeps the code below from reading the lowest, highest and last point of an empty list.
  if (series.points.empty()) return RegisterChartDialog::tr("%1: no entry knows it").arg(series.name);
  const auto [low, high] =
      std::minmax_element(series.points.begin(), series.points.end(),
                          [](const StoryPoint& a, const StoryPoint& b) { return a.value < b.value; });
  return RegisterChartDialog::tr("%1: %n entries, from %2 to %3, last %4", nullptr,
                                 static_cast<int>(series.points.size()))
      .arg(series.name)
      .arg(low->value)
      .arg(high->value)
      .arg(series.points.back().value);
}

// The pointer resting on the chart asks the dialog what to show.
class StoryView final : public QChartView {
 public:
  // Just keeps the reference: the dialog is still being constructed when it makes the view, so
  // nothing may be asked of it here.
  StoryView(QChart* chart, const RegisterChartDialog& dialog, QWidget* parent)
      : QChartView(chart, parent), dialog_(dialog) {}

 protected:
  bool viewportEvent(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QChartView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    // The event's position is in viewport pixels, which is what ToolTipAt converts from.
    const QString text = dialog_.ToolTipAt(help->pos());
    if (text.isEmpty()) {
      // Takes down a tip left from a point the pointer has moved off.
      QToolTip::hideText();
      event->ignore();
    } else {
      // A tooltip shows text that looks like markup as rich text; the conversion escapes it, so a
      // note appears as it was typed.
      QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), viewport());
    }
    return true;
  }

 private:
  const RegisterChartDialog& dialog_;
};

}  // namespace

// One series' points as rows: time, kind, value, note.
class StoryTableModel final : public QAbstractTableModel {
 public:
  enum Column { kTime, kKind, kValue, kNote, kColumns };
  using QAbstractTableModel::QAbstractTableModel;

  // Keeps the pointer, not a copy, so the series must stay where it is while it is shown. Null
  // empties the table.
  void Show(const StorySeries* series) {
    beginResetModel();
    series_ = series;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !series_ ? 0 : static_cast<int>(series_->points.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
      case kTime: return RegisterChartDialog::tr("Time");
      case kKind: return RegisterChartDialog::tr("Kind");
      case kValue: return RegisterChartDialog::tr("Value");
      case kNote: return RegisterChartDialog::tr("Note");
    }
    return {};
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!series_ || index.row() < 0 || index.row() >= rowCount()) return {};
    const StoryPoint& point = series_->points[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole && index.column() == kValue)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == kNote && !point.note.isEmpty())
      return Qt::convertFromPlainText(Visible(point.note), Qt::WhiteSpaceNormal);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case kTime: return point.shownTime;
      case kKind: return series_->KindOf(point);
      case kValue: return QString::number(point.value);
      case kNote: return Visible(point.note);
    }
    return {};
  }

 private:
  const StorySeries* series_ = nullptr;
};

// The point's kind is an index into the series' own list. The result is a reference, so an index
// outside the list yields one shared empty string that outlives the call.
const QString& StorySeries::KindOf(const StoryPoint& point) const {
  static const QString kNone;
  return point.kind >= 0 && point.kind < kinds.size() ? kinds[point.kind] : kNone;
}

RegisterChartDialog::RegisterChartDialog(std::vector<StorySeries> series, QWidget* owner)
    : QDialog(owner),
      series_(std::move(series)),
      chart_(new QChart),
      time_(new QDateTimeAxis),
      value_(new QValueAxis),
      view_(new StoryView(chart_, *this, this)),
      choice_(new QComboBox(this)),
      table_(new QTableView(this)),
      model_(new StoryTableModel(this)) {
  QStringList names, words;
  for (const StorySeries& one : series_) {
    names << one.name;
    words << Words(one);
  }
  const QString title = tr("History of %1").arg(names.join(QStringLiteral(", ")));
  setWindowTitle(title);
  setAccessibleName(title);
  setModal(true);

  QDateTimeAxis* time = time_;
  time->setTickCount(5);
  // Labels as fine as the stretch of time shown, zoomed or not.
  connect(time, &QDateTimeAxis::rangeChanged, this, [time](const QDateTime& from, const QDateTime& to) {
    const qint64 span = from.secsTo(to);
    // Three days are 259200 seconds, past the limit of 172800, and get month, day and time; 100
    // days get dates alone. The connection is made before the first setRange below, which thereby
    // sets the format.
    time->setFormat(span <= 2 * 86400    ? QStringLiteral("hh:mm")
                    : span <= 90 * 86400 ? QStringLiteral("MM-dd hh:mm")
                                         : QStringLiteral("yyyy-MM-dd"));
  });
  time->setTitleText(tr("Time"));
  QValueAxis* value = value_;
  value->setLabelFormat(QStringLiteral("%i"));
  value->setTitleText(tr("Value"));
  chart_->addAxis(time, Qt::AlignBottom);
  chart_->addAxis(value, Qt::AlignLeft);

  // Starting at the far ends lets the first point replace both; first stays greater than last just
  // when no series has a point.
  std::int64_t first = std::numeric_limits<std::int64_t>::max(), last = std::numeric_limits<std::int64_t>::min();
  int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
  for (const StorySeries& one : series_) {
    for (const StoryPoint& point : one.points) {
      first = std::min(first, point.time);
      last = std::max(last, point.time);
      // What the board held counts too, or a cross could fall outside the value axis.
      low = std::min({low, point.value, point.boardHeld.value_or(point.value)});
      high = std::max({high, point.value, point.boardHeld.value_or(point.value)});
    }
  }
  if (first > last) {  // no point at all: today
    first = last = QDateTime::currentMSecsSinceEpoch();
    low = high = 0;
  }
  auto add = [this, time, value](const QString& name) {
    auto* drawn = new QLineSeries;
    drawn->setName(name);
    // The series joins the chart before the axes are attached, because attachAxis needs both to be
    // in the same chart.
    chart_->addSeries(drawn);
    drawn->attachAxis(time);
    drawn->attachAxis(value);
    return drawn;
  };
  for (const StorySeries& one : series_) {
    // The line is added ahead of its marks: the chart's theme gives it a colour on adding, which
    // the pictures then take.
    Drawn drawn{add(one.name), {}};
    // The marks are series of their own, drawn without a line and kept out
    // of the legend, which names the registers.
    const QColor colour = drawn.line->color();
    for (Mark mark : {Mark::kRead, Mark::kWrite, Mark::kNotTaken}) {
      QLineSeries* marked = add(mark == Mark::kRead    ? tr("%1: reads").arg(one.name)
                                : mark == Mark::kWrite ? tr("%1: writes").arg(one.name)
                                                       : tr("%1: not taken").arg(one.name));
      marked->setPen(Qt::NoPen);
      marked->setMarkerSize(kMarkerSize);
      marked->setLightMarker(Marker(mark, colour));
      for (QLegendMarker* legend : chart_->legend()->markers(marked)) legend->setVisible(false);
      // The enum value is the index here, and Redraw fills the marks by the same index.
      drawn.marks[static_cast<std::size_t>(mark)] = marked;
    }
    drawn_.push_back(drawn);
  }
  // Room beside the first and last point, and a minute at least.
  const std::int64_t margin = std::max<std::int64_t>((last - first) / 50, 60000);
  // The margin is a fiftieth of the span: 50 hours of history get one hour on either side. A
  // single point gets a minute, so the axis is not zero wide.
  time->setRange(QDateTime::fromMSecsSinceEpoch(first - margin), QDateTime::fromMSecsSinceEpoch(last + margin));
  value->setRange(low - 1, high + 1);
  value->setTickType(QValueAxis::TicksDynamic);
  // Ticks count from 0, so they fall on multiples of the interval: values 3 to 20 give an axis
  // from 2 to 21, a span of 19 and an interval of 2, with ticks on the even numbers.
  value->setTickAnchor(0);
  value->setTickInterval(TickInterval(high - low + 2));
  Redraw();
  // The first drawing had no real plot width to go by; this one repeats it once the layout has set
  // the plot area. Both connections come after the ranges are set, so setting them up does not
  // redraw.
  connect(chart_, &QChart::plotAreaChanged, this, &RegisterChartDialog::Redraw);
  connect(time, &QDateTimeAxis::rangeChanged, this, &RegisterChartDialog::Redraw);

  view_->setObjectName(ControlName(ids::kChartView));
  view_->setRenderHint(QPainter::Antialiasing);
  // Dragging zooms the time alone; the value axis keeps its range.
  view_->setRubberBand(QChartView::HorizontalRubberBand);
  view_->setAccessibleName(tr("Chart of %1").arg(names.join(QStringLiteral(", "))));
  view_->setAccessibleDescription(words.join(QStringLiteral("; ")));
  view_->setMinimumSize(640, 320);
  auto* summary = new QLabel(words.join(QLatin1Char('\n')), this);
  auto* key = new QLabel(tr("Circles mark reads, squares writes, and a red cross what the board held where a write "
                            "did not take. Rest the pointer on a point for its note; drag across the chart to look "
                            "closer, right-click to zoom out."),
                         this);
  key->setWordWrap(true);

  choice_->setObjectName(ControlName(ids::kChartSeries));
  choice_->addItems(names);
  auto* choiceLabel = new QLabel(tr("&Table of:"), this);
  choiceLabel->setBuddy(choice_);
  table_->setObjectName(ControlName(ids::kChartTable));
  table_->setModel(model_);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setMinimumHeight(table_->verticalHeader()->defaultSectionSize() * 6);
  const QFontMetrics metrics = table_->fontMetrics();
  // The widths come from sample texts and the lists of kinds, so no row has to be measured.
  table_->setColumnWidth(StoryTableModel::kTime, metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00  ")));
  int kindWidth =
      metrics.horizontalAdvance(model_->headerData(StoryTableModel::kKind, Qt::Horizontal, Qt::DisplayRole).toString());
  // The kinds of all series count, so switching the table to another register needs no new width.
  for (const StorySeries& one : series_)
    for (const QString& kind : one.kinds) kindWidth = std::max(kindWidth, metrics.horizontalAdvance(kind));
  table_->setColumnWidth(StoryTableModel::kKind, kindWidth + metrics.horizontalAdvance(QStringLiteral("  ")));
  table_->setColumnWidth(StoryTableModel::kValue, metrics.horizontalAdvance(QStringLiteral("Value  -99")));
  // Connected after the names are added, so the first table is shown by hand below.
  connect(choice_, &QComboBox::currentIndexChanged, this, &RegisterChartDialog::ShowTable);
  ShowTable(0);

  auto* lower = new QWidget(this);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  auto* choiceRow = new QHBoxLayout;
  choiceRow->addWidget(choiceLabel);
  choiceRow->addWidget(choice_, 1);
  lowerLayout->addLayout(choiceRow);
  lowerLayout->addWidget(table_);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(view_);
  splitter->addWidget(lower);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName(ControlName(ids::kCancel));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary);
  layout->addWidget(splitter, 1);
  layout->addWidget(key);
  layout->addWidget(buttons);
  resize(sizeHint().expandedTo(QSize(760, 720)));
}

RegisterChartDialog::~RegisterChartDialog() = default;

void RegisterChartDialog::Redraw() {
  // Setting the time range sends rangeChanged, which is connected to this method; the flag stops
  // it from entering itself again.
  if (redrawing_) return;
  redrawing_ = true;
  // Each pixel's column of the plot gets the first, lowest, highest and
  // last point of the entries that fall in it, which draw the line as all
  // of them would, and each mark at each value once: a history of any
  // length draws as fast as a short one, and looks the same.
  const QDateTime from = time_->min(), to = time_->max();
  const double low = value_->min(), high = value_->max();
  const double x0 = static_cast<double>(from.toMSecsSinceEpoch()), x1 = static_cast<double>(to.toMSecsSinceEpoch());
  // Before the first layout the plot has no width yet.
  const double columns = chart_->plotArea().width() >= 1 ? chart_->plotArea().width() : 1000.0;
  // At least one millisecond a column, so that an empty time range does not lead to a division by
  // zero.
  const double perColumn = std::max((x1 - x0) / columns, 1.0);
  // With 1000000 ms across 500 pixels a column is 2000 ms, and a point 5000 ms from the left edge
  // falls in column 2.
  auto column = [&](const StoryPoint& point) {
    // Those outside share a column at either side, whose last (or first)
    // point leads the line in.
    return static_cast<long long>(std::clamp((static_cast<double>(point.time) - x0) / perColumn, -1.0, columns));
  };
  for (std::size_t i = 0; i < series_.size(); ++i) {
    const std::vector<StoryPoint>& points = series_[i].points;
    QList<QPointF> line;
    std::array<QList<QPointF>, 3> marks;
    // The marks already in the column at hand, by value; a register's
    // values are eight bits.
    std::array<std::bitset<256>, 3> marked;
    // A run is a stretch of neighbouring points in one column, from run up to but not including
    // end. It relies on the points being in time order, or one column would break into several
    // runs. The first point matches its own column, so end moves on each time and the loop
    // finishes.
    for (std::size_t run = 0, end = 0; run < points.size(); run = end) {
      const long long at = column(points[run]);
      std::size_t lowest = run, highest = run;
      // A mark is a repeat just within its own column, so the sets are cleared for each run.
      for (auto& values : marked) values.reset();
      for (end = run; end < points.size() && column(points[end]) == at; ++end) {
        const StoryPoint& point = points[end];
        if (point.value < points[lowest].value) lowest = end;
        if (point.value > points[highest].value) highest = end;
        const int shown = point.mark == Mark::kNotTaken ? point.boardHeld.value_or(point.value) : point.value;
        auto mark = [&](Mark which, int y) {
          // The shift puts -128 in slot 0 and 127 in slot 255. Values above 127 wrap round, 200 to
          // slot 72, so a register counted from 0 to 255 also has a slot for each value.
          const auto m = static_cast<std::size_t>(which), slot = static_cast<std::size_t>(y + 128) % 256;
          if (marked[m].test(slot)) return;
          marked[m].set(slot);
          marks[m] << QPointF(static_cast<qreal>(point.time), y);
        };
        // A write not taken gets two marks: the square at the point's value and the cross at what
        // the board held. Where that is not known, the cross lies on the square.
        mark(point.mark == Mark::kRead ? Mark::kRead : Mark::kWrite, point.value);
        if (point.mark == Mark::kNotTaken) mark(Mark::kNotTaken, shown);
      }
      // Points 10 to 14 with the values 5, 9, 2, 7 and 6 give 10, 12, 11 and 14. Sorting puts them
      // back in time order, so the line does not run backwards, and point 13 is left out.
      std::array<std::size_t, 4> kept{run, lowest, highest, end - 1};
      std::sort(kept.begin(), kept.end());
      // Repeats are drawn once; in a run of a single point all four are the same.
      for (std::size_t k = 0; k < kept.size(); ++k)
        if (k == 0 || kept[k] != kept[k - 1])
          line << QPointF(static_cast<qreal>(points[kept[k]].time), points[kept[k]].value);
    }
    // Swaps the whole list in one step, so the chart updates once and not for each point.
    drawn_[i].line->replace(line);
    for (std::size_t m = 0; m < marks.size(); ++m) drawn_[i].marks[m]->replace(marks[m]);
  }
  // New points must not move the axes as they stood.
  time_->setRange(from, to);
  value_->setRange(low, high);
  // Cleared last, since setting the time range above can still call back in.
  redrawing_ = false;
}

// Takes the index from the combo box, which is -1 when nothing is chosen. The check also covers
// the constructor's call with 0 when there are no series.
void RegisterChartDialog::ShowTable(int series) {
  if (series < 0 || series >= static_cast<int>(series_.size())) {
    model_->Show(nullptr);
    return;
  }
  const StorySeries& shown = series_[static_cast<std::size_t>(series)];
  // The vector is not changed after construction, so the pointer the model keeps stays good.
  model_->Show(&shown);
  table_->setAccessibleName(tr("%1 as a table").arg(shown.name));
}

// Searches the full points and not the thinned ones that Redraw drew, so an entry left out of the
// line still has its tip.
QString RegisterChartDialog::ToolTipAt(QPoint position) const {
  // In the chart's own coordinates, as its plot area and points are.
  const QPointF at = chart_->mapFromScene(view_->mapToScene(position));
  // The area is widened by the reach, so a point on the edge can be met from just outside. With
  // nothing drawn it ends here, as the mapping below needs a first line.
  if (!chart_->plotArea().adjusted(-kReach, -kReach, kReach, kReach).contains(at) || drawn_.empty()) return {};
  // The axes as they stand, zoomed or not: from values to pixels is linear.
  const double x0 = static_cast<double>(time_->min().toMSecsSinceEpoch()),
               x1 = static_cast<double>(time_->max().toMSecsSinceEpoch()), y0 = value_->min(), y1 = value_->max();
  // An empty range would make the divisions below fail.
  if (x1 <= x0 || y1 <= y0) return {};
  const QPointF a = chart_->mapToPosition(QPointF(x0, y0), drawn_.front().line);
  const QPointF b = chart_->mapToPosition(QPointF(x1, y1), drawn_.front().line);
  // Pixels grow downwards, so perUnit is negative: with value 0 at pixel 300 and value 20 at pixel
  // 100 it is -10, and value 5 lies at 250.
  const double perMs = (b.x() - a.x()) / (x1 - x0), perUnit = (b.y() - a.y()) / (y1 - y0);
  const StoryPoint* nearest = nullptr;
  const StorySeries* nearestSeries = nullptr;
  // Distances are compared squared, which saves the root; a reach of 8 becomes 64.
  double best = kReach * kReach;
  for (const StorySeries& one : series_) {
    for (const StoryPoint& point : one.points) {
      const double x = a.x() + perMs * (static_cast<double>(point.time) - x0);
      // Drops points too far off sideways before their heights are worked out.
      if (std::abs(x - at.x()) > kReach) continue;
      // The square and the cross of a write not taken both lead to it; without a held value the
      // two spots are the same.
      for (int shown : {point.value, point.boardHeld.value_or(point.value)}) {
        const double y = a.y() + perUnit * (shown - y0);
        const double distance = (x - at.x()) * (x - at.x()) + (y - at.y()) * (y - at.y());
        // At equal distance the later point wins, so of one register's entries drawn on the same
        // spot the last is told.
        if (distance <= best) {
          best = distance;
          nearest = &point;
          nearestSeries = &one;
        }
      }
    }
  }
  if (!nearest) return {};
  QString text = tr("%1: %2\n%3, %4")
                     .arg(nearestSeries->name)
                     .arg(nearest->value)
                     .arg(nearest->shownTime, nearestSeries->KindOf(*nearest));
  if (!nearest->note.isEmpty()) text += QLatin1Char('\n') + Visible(nearest->note);
  return text;
}

}  // namespace vodaraded

// The module's one entry, found by name when the window loads it.
extern "C" Q_DECL_EXPORT QDialog* vodaraded_register_chart(std::vector<vodaraded::StorySeries>* series,
                                                           QWidget* owner) {
  // Takes the points out of the caller's vector instead of copying them, so the caller must not
  // count on its contents afterwards. The dialog is a child of owner, which deletes it if it still
  // exists by then.
  return new vodaraded::RegisterChartDialog(std::move(*series), owner);
}
// C linkage carries no types, so a lookup by name would not notice a changed signature; this stops
// the build instead.
static_assert(std::is_same_v<decltype(&vodaraded_register_chart), vodaraded::ChartEntry>);

// The version string built into the module, which can be read without making a dialog.
extern "C" Q_DECL_EXPORT const char* vodaraded_chart_version() { return VODARADED_VERSION; }
static_assert(std::is_same_v<decltype(&vodaraded_chart_version), vodaraded::ChartVersionEntry>);
