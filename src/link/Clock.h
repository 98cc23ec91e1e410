#pragma once

#include <chrono>

namespace vodaraded {

// Every wait that paces the board goes through here: the write's fixed
// pauses and the poll's wait for the next character. Tests hand in a clock
// of virtual time, so pacing is checked without sleeping.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint Now() = 0;
  // Waits at least `duration`.
  virtual void Sleep(std::chrono::microseconds duration) = 0;
};

// Real time. The system wakes a sleeper late by a fairly steady amount (a
// few hundred microseconds on a virtual machine); the clock learns it and
// asks for that much less, so a wait lasts what was asked, not more.
class SystemClock final : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::microseconds duration) override;

 private:
  std::chrono::microseconds lateness_{0};
};

}  // namespace vodaraded
