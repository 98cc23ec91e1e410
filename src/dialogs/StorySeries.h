#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace vodaraded {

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

}  // namespace vodaraded
