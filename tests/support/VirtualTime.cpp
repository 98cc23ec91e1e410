/*
 * Runs a serial line in virtual time: scheduled bytes carry arrival times, and a read hands over
 * those whose time the clock has reached. Waiting moves the clock to the next arrival or to the
 * deadline, so a test spends no real time on it. Bytes written pass through a hook to the board
 * model, whose answer is scheduled back on the same port.
 */
#include "VirtualTime.h"

#include <cerrno>

namespace vodaraded::test {

void VirtualClock::Sleep(std::chrono::microseconds duration) {
  // Cut to whole milliseconds: 1500 us is recorded as 1, while the clock still moves the full 1500
  // us.
  waits.push_back(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()));
  if (onSleep) onSleep(duration);
  now_ += duration;
}

void VirtualClock::AdvanceTo(TimePoint when) {
  if (when > now_) now_ = when;
}

void ScriptedPort::Arrive(std::string_view bytes, std::chrono::nanoseconds delay, std::chrono::nanoseconds byteTime) {
  // A byte can be read once the whole of it has come down the line.
  Clock::TimePoint at = clock_.Now() + delay;
  // Bytes keep their order behind what is already on its way.
  if (!incoming_.empty() && incoming_.back().at > at) at = incoming_.back().at;
  for (char c : bytes) {
    at += byteTime;
    // With a byteTime of zero or more, the bytes left would be too late as well.
    if (at >= hangUpAt_) return;
    incoming_.push_back({at, static_cast<std::uint8_t>(c)});
  }
}

void ScriptedPort::FailWritesAfter(std::size_t count, std::error_code error) {
  failAfter_ = count;
  failWith_ = error;
}

void ScriptedPort::HangUpAfterArrivals() {
  // The extra nanosecond keeps the line up at the very instant the last byte arrives.
  hangUpAt_ = incoming_.empty() ? clock_.Now() : incoming_.back().at + std::chrono::nanoseconds(1);
}

BytePort::OpenResult ScriptedPort::Open(const std::string&) {
  open_ = openResult.stage != OpenStage::kOpenFailed;
  return openResult;
}

std::size_t ScriptedPort::Read(std::span<std::uint8_t> into) {
  if (onRead) onRead();
  if (!open_) return 0;
  std::size_t count = 0;
  while (count < into.size() && !incoming_.empty() && incoming_.front().at <= clock_.Now()) {
    into[count++] = incoming_.front().byte;
    incoming_.pop_front();
  }
  return count;
}

std::error_code ScriptedPort::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds) {
  for (std::uint8_t byte : bytes) {
    if (!open_) return std::error_code(EBADF, std::system_category());
    if (clock_.Now() >= hangUpAt_) return std::error_code(EIO, std::system_category());
    // The count runs over all writes together; bytes of this call taken before the failure stay
    // recorded.
    if (written_.size() >= failAfter_) return failWith_;
    written_ += static_cast<char>(byte);
    if (onWrite) onWrite(byte);
  }
  return {};
}

bool ScriptedPort::WaitReadable(Clock::TimePoint deadline) {
  if (!open_) return false;
  if (!incoming_.empty() && incoming_.front().at <= deadline) {
    clock_.AdvanceTo(incoming_.front().at);
    return true;
  }
  clock_.AdvanceTo(deadline);
  return false;
}

VirtualBoard::VirtualBoard(BoardBehaviour behaviour) : model(behaviour) {
  port.onWrite = [this](std::uint8_t byte) {
    auto answer = model.Take(byte);
    if (!answer) return;
    port.Arrive(answer->bytes, answer->delay, answer->byteTime);
    // The hang-up time is taken from the last byte queued, so the answer must be scheduled first.
    if (answer->hangUpAfter) port.HangUpAfterArrivals();
  };
}

}  // namespace vodaraded::test
