#include "dialogs/ChartModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <cstring>

namespace vodaraded {

QString ModuleFolder() {
  return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QStringLiteral(VODARADED_MODULES_FROM_PROGRAMS);
}

ChartOpening OpenRegisterChart(std::vector<StorySeries> series, QWidget* owner, const QString& folder) {
  // Loaded once and kept: the library stays in the process when the
  // QLibrary goes, and a later chart finds it there.
  QLibrary module(folder + QLatin1Char('/') + QStringLiteral(VODARADED_CHART_MODULE));
  auto version = reinterpret_cast<ChartVersionEntry>(module.resolve(kChartVersionEntry));
  if (!version) return {nullptr, module.errorString(), std::nullopt};
  if (std::strcmp(version(), VODARADED_VERSION) != 0) return {nullptr, {}, QString::fromUtf8(version())};
  auto entry = reinterpret_cast<ChartEntry>(module.resolve(kChartEntry));
  if (!entry) return {nullptr, module.errorString(), std::nullopt};
  return {std::unique_ptr<QDialog>(entry(&series, owner)), {}, std::nullopt};
}

}  // namespace vodaraded
