#pragma once

#include <chrono>

namespace vodaraded {

// Every wait that paces the board goes through here: the write's fixed
// pauses, the poll's wait for the next characters and the wait for a quiet
// line. Tests hand in a clock of virtual time, so pacing is checked without
// sleeping.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint Now() = 0;
  // Waits at least `duration` and ends on time: the board's pauses.
  virtual void Sleep(std::chrono::microseconds duration) = 0;
  // Waits until `when` or a little later, spending nothing meanwhile: for
  // waits whose length is a budget rather than a pause the board needs.
  virtual void SleepUntil(TimePoint when) = 0;
};

// Real time. The system wakes a sleeper late, by an amount that varies (tens
// to hundreds of microseconds on a virtual machine); the clock learns how
// late, asks to be woken that much early and spins through the rest, so a
// pause lasts what was asked, not more, from a process's first pause on.
class SystemClock final : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::microseconds duration) override;
  void SleepUntil(TimePoint when) override;

 private:
  // How early to ask to be woken; a start that suits a virtual machine.
  std::chrono::nanoseconds lead_{std::chrono::microseconds(200)};
};

}  // namespace vodaraded
