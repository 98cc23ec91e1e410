#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>

// Real widgets, one application for all tests: on the offscreen platform,
// or on a Wayland compositor where the tests ask for one and WAYLAND_DISPLAY
// names it (without it, offscreen too, where those tests say why they skip).
int main(int argc, char** argv) {
  const QByteArray display = qgetenv("WAYLAND_DISPLAY");
  if (qgetenv("QT_QPA_PLATFORM") == "wayland" && display.isEmpty()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The compositor's socket by its full path: the runtime folder changes
  // below.
  const QByteArray compositorRuntime = qgetenv("XDG_RUNTIME_DIR");
  if (!display.isEmpty() && !display.startsWith('/') && !compositorRuntime.isEmpty())
    setenv("WAYLAND_DISPLAY", (compositorRuntime + '/' + display).constData(), 1);
  // A private runtime folder, so single-instance sockets of a running
  // program on this machine are not in the way.
  QByteArray runtime = QDir::temp().filePath(QStringLiteral("vodaraded-ui-test-%1").arg(getpid())).toLocal8Bit();
  QDir().mkpath(QString::fromLocal8Bit(runtime));
  QFile::setPermissions(QString::fromLocal8Bit(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
  // Nor may a test touch the user's own settings or history.
  setenv("XDG_CONFIG_HOME", (runtime + "/config").constData(), 1);
  setenv("XDG_DATA_HOME", (runtime + "/data").constData(), 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  QDir(QString::fromLocal8Bit(runtime)).removeRecursively();
  return result;
}
