#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <set>

#include "TestSupport.h"

namespace vodaraded {
namespace {

using ::testing::HasSubstr;
using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

// The real program where there is no display: no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM.
TEST(CommandLine, WithoutADisplay) {
  QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) headless.remove(QString::fromLatin1(name));
  struct Case {
    QStringList arguments;
    int status;
    std::string out;  // what it starts with
    std::string err;  // what it holds
  };
  const Case cases[] = {
      {{}, 1, "", "vodaraded: no display"},
      {{QStringLiteral("--help")}, 0, "Reads, edits and writes", ""},
      {{QStringLiteral("--version")}, 0, "vodaraded " VODARADED_VERSION "\n", ""},
      {{QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--simulate")}, 2, "", "--port excludes"},
      // Help that does not get out is no success.
      {{QStringLiteral("--help")}, 1, "", "vodaraded: standard output: No space left on device"},
      // Qt takes its own option; the unknown one left over is refused.
      {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")}, 2, "", "--bogus"},
  };
  for (const auto& c : cases) {
    QProcess program;
    program.setProcessEnvironment(headless);
    if (c.status == 1 && !c.arguments.isEmpty()) program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(VODARADED_GUI), c.arguments);
    ASSERT_TRUE(program.waitForFinished(10000)) << c.arguments.join(' ').toStdString();
    std::string out = program.readAllStandardOutput().toStdString(), err = program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.status) << c.arguments.join(' ').toStdString() << "\n" << err;
    EXPECT_THAT(out, StartsWith(c.out));
    EXPECT_THAT(err, HasSubstr(c.err));
    if (c.status == 2) {
      EXPECT_THAT(err, HasSubstr("--help"));
    }
    // No display: one line, pointing at the tool that needs none.
    if (c.status == 1 && c.arguments.isEmpty()) {
      EXPECT_THAT(err, StartsWith(c.err));
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_THAT(err, HasSubstr("vodaraded-cli --simulate"));
    }
  }
}

// Qt Charts and the OpenGL libraries it brings are the chart's alone: the
// window gets to its first frame without them.
TEST(StartUp, LoadsNoChartLibraryBeforeTheFirstChart) {
  test::TempDir dir;
  const std::filesystem::path runtime = dir / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((dir / "config").string()));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((dir / "data").string()));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The dynamic loader names every library it loads on standard error.
  environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(VODARADED_GUI), {QStringLiteral("--exit-at-first-frame")});
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.readAllStandardOutput().toStdString(), "first frame\n");
  // "file=/lib/x86_64-linux-gnu/libQt6Gui.so.6 [0]; ...": the libraries' names.
  std::set<std::string> loaded;
  for (const QByteArray& line : program.readAllStandardError().split('\n')) {
    const qsizetype name = line.indexOf("file="), end = line.indexOf(" [");
    if (name >= 0 && end > name + 5) loaded.insert(QFileInfo(QString::fromLocal8Bit(line.mid(name + 5, end - name - 5))).fileName().toStdString());
  }
  ASSERT_THAT(loaded, Contains(StartsWith("libQt6Widgets")));  // the loader did say what it loaded
  EXPECT_THAT(loaded, Not(Contains(StartsWith("libQt6Charts"))));
  EXPECT_THAT(loaded, Not(Contains(StartsWith("libQt6OpenGL"))));
}

}  // namespace
}  // namespace vodaraded
