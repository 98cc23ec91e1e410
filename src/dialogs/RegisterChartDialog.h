#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QComboBox;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
class QTableView;

namespace vodaraded {

class StoryTableModel;

// One entry's value of a register, as the chart shows it.
struct StoryPoint {
  enum class Mark { kRead, kWrite, kNotTaken };
  std::int64_t time = 0;  // milliseconds since the epoch
  QString shownTime;      // as the window shows times
  int kind = 0;           // in the series' kinds
  Mark mark = Mark::kRead;
  int value = 0;
  std::optional<int> boardHeld;  // kNotTaken: what the board held instead
  QString note;
};

// One register's value across the history, oldest entry first.
struct StorySeries {
  QString name;  // the register's label
  std::vector<StoryPoint> points;
  // The kinds of entry, in the window's words ("read", "write, verified");
  // a few serve every point.
  QStringList kinds;
  const QString& KindOf(const StoryPoint& point) const;
};

// How the chosen registers' values went: one line per register with a
// point per entry against time, reads as circles, writes as squares, and a
// cross at what the board held where a write did not take. The pointer
// resting on a point shows that entry's note. Beneath, each series as a
// table (time, kind, value, note), for reading it without the chart.
class RegisterChartDialog : public QDialog {
  Q_OBJECT
 public:
  RegisterChartDialog(std::vector<StorySeries> series, QWidget* owner);
  ~RegisterChartDialog() override;

  // The text shown for the pointer resting at `position`, in the chart
  // view's viewport: the nearest point's register, time, kind, value and
  // note; empty away from every point.
  QString ToolTipAt(QPoint position) const;

 private:
  // What a register's series draw: its line, and a series of each mark.
  struct Drawn {
    QLineSeries* line;
    std::array<QLineSeries*, 3> marks;  // by StoryPoint::Mark
  };
  // Draws the points at the resolution of the plot as it stands.
  void Redraw();
  void ShowTable(int series);

  std::vector<StorySeries> series_;
  std::vector<Drawn> drawn_;  // in the series' order
  bool redrawing_ = false;
  QChart* chart_;
  QDateTimeAxis* time_;
  QValueAxis* value_;
  QChartView* view_;
  QComboBox* choice_;
  QTableView* table_;
  StoryTableModel* model_;
};

}  // namespace vodaraded
