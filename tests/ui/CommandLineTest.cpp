#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>

namespace vodaraded {
namespace {

using ::testing::HasSubstr;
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

}  // namespace
}  // namespace vodaraded
