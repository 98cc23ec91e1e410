#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/StorySeries.h"

namespace vodaraded {

// The chart of the registers' stories (RegisterChartDialog) is the one user
// of Qt Charts, and is built as a module of its own: the window starts
// without that library and the OpenGL libraries it brings, and loads the
// module at its first chart.

// The module's entry, a function of this name and type, and the version it
// was built for: a package upgraded under a running program leaves a
// module whose StorySeries may not be the program's.
inline constexpr char kChartEntry[] = "vodaraded_register_chart";
using ChartEntry = QDialog* (*)(std::vector<StorySeries>* series, QWidget* owner);
inline constexpr char kChartVersionEntry[] = "vodaraded_chart_version";
using ChartVersionEntry = const char* (*)();

// Where the modules are: the folder the build and the install put them in,
// found from the program's own folder, so a build tree and an installed
// program each find their own.
QString ModuleFolder();

struct ChartOpening {
  std::unique_ptr<QDialog> dialog;  // null when the module could not be loaded
  QString problem;                  // then why, as the loader says it
  // Or the version of the module found, when it is another version's.
  std::optional<QString> otherVersion;
};
// The chart of `series`, owned by `owner`, from the module in `folder`.
ChartOpening OpenRegisterChart(std::vector<StorySeries> series, QWidget* owner, const QString& folder = ModuleFolder());

}  // namespace vodaraded
