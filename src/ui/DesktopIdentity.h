#pragma once

#include <QString>
#include <QWidget>

namespace vodaraded {

// How the desktop knows the program. Its name is the class of its window
// on X11 (WM_CLASS, which the desktop entry's StartupWMClass names) and
// the name of its desktop entry, which a Wayland compositor gets as the
// window's app id; both find the menu entry and the icon by it.
inline constexpr const char* kDesktopName = "vodaraded";

// Names the application for Qt before its first window: name, version and
// desktop entry.
void AnnounceToDesktop();

// The token with which the desktop lets a window it started come to the
// front (Wayland's xdg-activation), from this process's environment;
// empty when there is none, or none that looks like one.
QString ActivationToken();
bool IsActivationToken(const QString& token);

// Brings the window to the front. Under Wayland a window may only take
// the focus with a token from the desktop; Qt takes it from the
// environment when the window asks to be activated.
void BringToFront(QWidget& window, const QString& activationToken);

}  // namespace vodaraded
