#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "dialogs/StorySeries.h"

class QChart;
class QChartView;
class QComboBox;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
class QTableView;

namespace vodaraded {

class StoryTableModel;

// How the chosen registers' values went: one line per register with a
// point per entry against time, reads as circles, writes as squares, and a
// cross at what the board held where a write did not take. The pointer
// resting on a point shows that entry's note. Beneath, each series as a
// table (time, kind, value, note), for reading it without the chart. It is
// built into the chart module, which the window opens through
// OpenRegisterChart (ChartModule.h).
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
