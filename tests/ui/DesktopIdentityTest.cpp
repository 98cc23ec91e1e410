#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>

#include "ui/DesktopIdentity.h"

namespace vodaraded {
namespace {

// The names Qt gives the window must be the desktop entry's, or the desktop
// shows the window without the entry's name and icon: on X11 it matches
// StartupWMClass with the class of WM_CLASS, which Qt's xcb platform takes
// from the application name; under Wayland it looks for the entry named by
// the window's app id, which Qt takes from the desktop file name.
TEST(DesktopIdentity, DesktopEntryNamesTheWindow) {
  const QString name = QCoreApplication::applicationName(), entryName = QGuiApplication::desktopFileName();
  AnnounceToDesktop();
  QFile file(QStringLiteral(VODARADED_DESKTOP_ENTRY));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QMap<QString, QString> entry;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const auto equals = line.indexOf('=');
    if (equals > 0) entry[QString::fromUtf8(line.left(equals))] = QString::fromUtf8(line.mid(equals + 1));
  }
  EXPECT_EQ(entry.value(QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());
  EXPECT_EQ(QFileInfo(file).completeBaseName(), QGuiApplication::desktopFileName());
  EXPECT_EQ(entry.value(QStringLiteral("Icon")), QGuiApplication::desktopFileName());
  // WM_CLASS's other half is the program's file name.
  EXPECT_EQ(entry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0), QCoreApplication::applicationName());
  QCoreApplication::setApplicationName(name);
  QGuiApplication::setDesktopFileName(entryName);
}

}  // namespace
}  // namespace vodaraded
