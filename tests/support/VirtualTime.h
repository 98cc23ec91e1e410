#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "link/BytePort.h"
#include "link/Clock.h"
#include "simulator/BoardModel.h"

namespace vodaraded::test {

// Time that moves only when something waits: a wait passes at once, and
// the clock says how long it would have taken.
class VirtualClock final : public Clock {
 public:
  TimePoint Now() override { return now_; }
  void Sleep(std::chrono::microseconds duration) override;
  // Passes at once too, but is no pause of the board's: not in `waits`.
  void SleepUntil(TimePoint when) override { AdvanceTo(when); }
  void AdvanceTo(TimePoint when);
  // Virtual time since the clock was made.
  std::chrono::nanoseconds Elapsed() const { return now_ - kStart; }

  // Every Sleep's duration in milliseconds, and an optional hook that sees
  // each one as it happens.
  std::vector<int> waits;
  std::function<void(std::chrono::microseconds)> onSleep;

 private:
  static constexpr TimePoint kStart{std::chrono::hours(1)};
  TimePoint now_ = kStart;
};

// A serial port in memory, on a virtual clock: bytes arrive at the times
// they are scheduled for, writes are recorded, and opening or writing can
// be made to fail.
class ScriptedPort final : public BytePort {
 public:
  explicit ScriptedPort(VirtualClock& clock) : clock_(clock) {}

  // What the next Open does.
  OpenResult openResult{OpenStage::kOpened, {}};
  // Schedules bytes to arrive: the first starts down the line `delay` from
  // now, each takes `byteTime`.
  void Arrive(std::string_view bytes, std::chrono::nanoseconds delay = {}, std::chrono::nanoseconds byteTime = {});
  // Writes fail with `error` once `count` bytes have gone out.
  void FailWritesAfter(std::size_t count, std::error_code error);
  // The line drops once everything scheduled has arrived: later writes
  // fail, nothing more arrives.
  void HangUpAfterArrivals();
  // Sees every byte written, once it is out.
  std::function<void(std::uint8_t)> onWrite;
  // Called at the start of every read, on the thread that reads.
  std::function<void()> onRead;

  std::string Written() const { return written_; }
  std::size_t Waiting() const { return incoming_.size(); }

  OpenResult Open(const std::string& device) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  std::size_t Read(std::span<std::uint8_t> into) override;
  std::error_code Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;
  bool WaitReadable(Clock::TimePoint deadline) override;

 private:
  struct Incoming {
    Clock::TimePoint at;
    std::uint8_t byte;
  };
  VirtualClock& clock_;
  std::deque<Incoming> incoming_;
  std::string written_;
  std::size_t failAfter_ = SIZE_MAX;
  std::error_code failWith_;
  Clock::TimePoint hangUpAt_ = Clock::TimePoint::max();
  bool open_ = false;
};

// The simulated board's own answers on a scripted port, paced at the
// line's character time in virtual time.
class VirtualBoard {
 public:
  explicit VirtualBoard(BoardBehaviour behaviour = {});
  VirtualBoard(const VirtualBoard&) = delete;
  VirtualBoard& operator=(const VirtualBoard&) = delete;

  VirtualClock clock;
  ScriptedPort port{clock};
  BoardModel model;
};

}  // namespace vodaraded::test
