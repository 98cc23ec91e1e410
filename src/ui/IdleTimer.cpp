/*
 * Tells the session's screen saver over D-Bus that the user is active, sending the call without
 * waiting for a reply and returning quietly if there is no session bus.
 */
#include "ui/IdleTimer.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace vodaraded {

void ScreenSaverIdleTimer::ResetIdleTimer() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                             QStringLiteral("/org/freedesktop/ScreenSaver"),
                                             QStringLiteral("org.freedesktop.ScreenSaver"),
                                             QStringLiteral("SimulateUserActivity"));
  // Fire and forget: a repaint never waits on the bus.
  bus.send(call);
}

}  // namespace vodaraded
