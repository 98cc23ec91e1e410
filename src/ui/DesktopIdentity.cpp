#include "ui/DesktopIdentity.h"

#include <QGuiApplication>

#include <algorithm>

namespace vodaraded {

namespace {

const char* const kTokenVariable = "XDG_ACTIVATION_TOKEN";
// Compositors make tokens of a few dozen characters.
constexpr qsizetype kMaxTokenLength = 512;

}  // namespace

void AnnounceToDesktop() {
  QGuiApplication::setApplicationName(QString::fromLatin1(kDesktopName));
  QGuiApplication::setApplicationVersion(QStringLiteral(VODARADED_VERSION));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopName));
}

bool IsActivationToken(const QString& token) {
  return !token.isEmpty() && token.size() <= kMaxTokenLength &&
         std::all_of(token.begin(), token.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

QString ActivationToken() {
  QString token = qEnvironmentVariable(kTokenVariable);
  return IsActivationToken(token) ? token : QString();
}

void BringToFront(QWidget& window, const QString& activationToken) {
  // Only Wayland takes the token, and only from the environment; X11 has no
  // use for it.
  const bool handOver = IsActivationToken(activationToken) && QGuiApplication::platformName() == QStringLiteral("wayland");
  if (handOver) qputenv(kTokenVariable, activationToken.toLatin1());
  window.showNormal();
  window.raise();
  window.activateWindow();
  // Spent, or left over where the compositor has no activation: nothing this
  // program starts is to inherit it.
  if (handOver) qunsetenv(kTokenVariable);
}

}  // namespace vodaraded
