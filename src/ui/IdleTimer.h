#pragma once

namespace vodaraded {

// Tells the desktop session that the user is active, so the screen does not
// blank while the program keeps repainting.
class IdleTimer {
 public:
  virtual ~IdleTimer() = default;
  virtual void ResetIdleTimer() = 0;
};

// The session's screen-saver service over D-Bus; does nothing where there
// is no session bus.
class ScreenSaverIdleTimer final : public IdleTimer {
 public:
  void ResetIdleTimer() override;
};

}  // namespace vodaraded
