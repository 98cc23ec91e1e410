#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <QTableView>

#include "TestSupport.h"
#include "dialogs/ChartModule.h"
#include "dialogs/Controls.h"
#include "dialogs/DialogIds.h"

namespace vodaraded {
namespace {

std::vector<StorySeries> OneStory() {
  StorySeries roll{QStringLiteral("ROLL / Proportional"), {}, {QStringLiteral("read")}};
  roll.points.push_back({1714550400000, QStringLiteral("2024-05-01 10:00:00"), 0, StoryPoint::Mark::kRead, 10, {}, {}});
  roll.points.push_back({1714550460000, QStringLiteral("2024-05-01 10:01:00"), 0, StoryPoint::Mark::kRead, 12, {}, {}});
  return {roll};
}

// The module the build puts where the programs find it opens the chart,
// as often as asked.
TEST(ChartModule, OpensTheChartOfTheStoriesGiven) {
  for (int time = 0; time < 2; ++time) {
    ChartOpening chart = OpenRegisterChart(OneStory(), nullptr);
    ASSERT_TRUE(chart.dialog) << chart.problem.toStdString();
    auto* table = FindControl<QTableView>(chart.dialog.get(), ids::kChartTable);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_TRUE(FindControl(chart.dialog.get(), ids::kChartView));
  }
}

// Without its module, with a file there that is no module, or with another
// version's module, there is no chart, and the reason says which.
TEST(ChartModule, MissingBrokenOrOfAnotherVersionSaysWhy) {
  test::TempDir empty, broken;
  const std::string name = "vodaraded-chart.so";
  {
    std::FILE* junk = std::fopen((broken / name).c_str(), "w");
    ASSERT_TRUE(junk);
    std::fputs("not a library", junk);
    std::fclose(junk);
  }
  for (const auto* folder : {&empty, &broken}) {
    ChartOpening chart = OpenRegisterChart(OneStory(), nullptr, QString::fromStdString(folder->Path().string()));
    EXPECT_FALSE(chart.dialog);
    EXPECT_THAT(chart.problem.toStdString(), ::testing::HasSubstr(name));
    EXPECT_FALSE(chart.otherVersion);
  }
  // Another version's module is named by its version, and its chart never
  // asked for.
  ChartOpening other = OpenRegisterChart(OneStory(), nullptr, QStringLiteral(OTHER_CHART_MODULES));
  EXPECT_FALSE(other.dialog);
  EXPECT_EQ(other.otherVersion, QStringLiteral("0.0.1-other"));
}

}  // namespace
}  // namespace vodaraded
