#pragma once

#include <chrono>
#include <string>

namespace vodaraded {

// How the core tells the user that something failed. The GUI shows a modal
// message box, the CLI writes a line on stderr.
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  // text and caption are the user-facing message; detail names the device
  // or file and the system's reason, and may be empty.
  virtual void ShowError(const std::string& text, const std::string& caption,
                         const std::string& detail) = 0;
};

// Millisecond waits that pace the board go through here, so tests can check
// the pacing without sleeping.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// Real waits. The system wakes a sleeper late by a fairly steady amount
// (a few hundred microseconds on a virtual machine); the clock learns it and
// asks for that much less, so a wait lasts what was asked, not more.
class SystemClock final : public Clock {
 public:
  void Sleep(std::chrono::milliseconds duration) override;

 private:
  std::chrono::microseconds lateness_{0};
};

}  // namespace vodaraded
