#include "link/SerialLink.h"

#include <algorithm>

#include "link/LinkError.h"
#include "link/TermiosPort.h"

namespace vodaraded {

SerialLink::SerialLink(LinkSink& errors)
    : errors_(&errors),
      ownPort_(std::make_unique<TermiosPort>()),
      ownClock_(std::make_unique<SystemClock>()),
      port_(*ownPort_),
      clock_(*ownClock_) {}

SerialLink::SerialLink(LinkSink& errors, BytePort& port, Clock& clock)
    : errors_(&errors), port_(port), clock_(clock) {}

bool SerialLink::OpenPort(const std::string& device) {
  ClosePort();
  device_ = device;
  auto result = port_.Open(device);
  // Half a line from another port must not start this one's first line.
  // What waits on the new port is left for the first sequence to hear: it
  // tells whether the board is talking.
  ForgetInput();
  lastHeard_ = clock_.Now();
  answerCut_ = false;
  switch (result.stage) {
    case BytePort::OpenStage::kOpened: return true;
    case BytePort::OpenStage::kOpenFailed: errors_->Report({LinkMessage::kOpenFailed, device, result.error}); break;
    case BytePort::OpenStage::kConfigureFailed:
      errors_->Report({LinkMessage::kConfigureFailed, device, result.error});
      break;
    case BytePort::OpenStage::kTimeoutsFailed:
      errors_->Report({LinkMessage::kTimeoutsFailed, device, result.error});
      break;
  }
  return false;
}

std::error_code SerialLink::Send(std::string_view bytes) {
  const auto timeout = kWriteTimeout + static_cast<int>(bytes.size()) * kWriteTimeoutPerByte;
  std::error_code error =
      port_.Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, timeout);
  if (!error) return {};
  if (device_.empty()) error = LinkError::kNoPortChosen;
  errors_->Report({LinkMessage::kSendFailed, device_, error});
  return error;
}

bool SerialLink::SendByte(std::uint8_t byte) {
  const char text = static_cast<char>(byte);
  return !Send({&text, 1});
}

bool SerialLink::SendBytes(std::string_view bytes) { return !Send(bytes); }

std::error_code SerialLink::BeginSequence(std::uint8_t command, const std::stop_token& stop) {
  if (auto refused = AwaitQuietLine(stop)) return refused;
  const char text = static_cast<char>(command);
  return Send({&text, 1});
}

std::error_code SerialLink::AwaitQuietLine(const std::stop_token& stop) {
  ForgetInput();
  // A closed port has no line to listen to; the command's own failure says
  // so.
  if (port_.IsOpen()) {
    if (auto refused = AwaitQuiet(stop)) {
      // The line had not fallen quiet when the wait ended: the next sequence
      // waits as after an answer cut short.
      answerCut_ = true;
      return refused;
    }
  }
  answerCut_ = false;
  lineLength_ = kTypicalLine;
  return {};
}

std::error_code SerialLink::AwaitQuiet(const std::stop_token& stop) {
  using namespace std::chrono;
  // A stop request is seen at least this often while the board talks slowly.
  constexpr milliseconds kStopCheck{20};
  const auto giveUp = clock_.Now() + kMostQuietWait;
  bool talking = answerCut_;
  bool heardHere = false;
  nanoseconds longestPause{0};
  for (;;) {
    if (DropWaiting()) {
      const auto now = clock_.Now();
      if (heardHere) longestPause = std::max(longestPause, duration_cast<nanoseconds>(now - lastHeard_));
      lastHeard_ = now;
      heardHere = talking = true;
    }
    for (;;) {
      const auto quietUntil =
          lastHeard_ + (talking ? std::max<nanoseconds>(kTalkingQuiet, 2 * longestPause) : kQuietLine);
      const auto now = clock_.Now();
      if (now >= quietUntil) return {};
      if (now >= giveUp) return LinkError::kBoardKeepsSending;
      if (stop.stop_requested()) return std::make_error_code(std::errc::operation_canceled);
      const auto until = std::min({quietUntil, giveUp, now + kStopCheck});
      if (port_.WaitReadable(until)) break;
      // A port that cannot wait (its line hung up) returns at once.
      if (clock_.Now() < until) clock_.SleepUntil(until);
    }
  }
}

bool SerialLink::DropWaiting() {
  bool heard = false;
  std::size_t got;
  do {
    got = port_.Read(input_);
    heard = heard || got > 0;
  } while (got == input_.size());
  drainedAt_ = clock_.Now();
  return heard;
}

void SerialLink::ForgetInput() {
  inputAt_ = inputEnd_ = 0;
  receiver_ = LineReceiver{};
  idleUntil_ = {};
  lineBytes_ = 0;
}

bool SerialLink::TakeInput(bool read) {
  bool mayRead = read;
  for (;;) {
    while (inputAt_ < inputEnd_) {
      ++lineBytes_;
      if (receiver_.Feed(input_[inputAt_++])) {
        lineLength_ = (3 * lineLength_ + lineBytes_ + 2) / 4;
        lineBytes_ = 0;
        if (lineCompleted_) lineCompleted_();
        return true;
      }
    }
    if (!mayRead) return false;
    inputAt_ = 0;
    inputEnd_ = port_.Read(input_);
    const auto now = clock_.Now();
    // A block that did not fill the buffer was all the port had.
    mayRead = inputEnd_ == input_.size();
    if (!mayRead) drainedAt_ = now;
    if (inputEnd_ == 0) return false;
    lastHeard_ = now;
    idleUntil_ = {};
  }
}

void SerialLink::PollLine(PollWait wait) {
  if (wait == PollWait::kNone) {
    if (!receiver_.lineReady) TakeInput();
    return;
  }
  PollLines(1);
}

int SerialLink::PollLines(int polls, int linesAfter) {
  if (receiver_.lineReady) return 1;
  // Less than a character time after the port was drained, it holds a
  // byte at most: not worth a read before the sleep.
  if (TakeInput(clock_.Now() >= drainedAt_ + kPollWait)) return 1;
  const int rest = std::max(lineLength_ - lineBytes_, 1) + std::max(linesAfter, 0) * lineLength_;
  polls = std::clamp(rest / 2, 1, std::max(polls, 1));
  // Empty polls keep one character time apart, counted from the first of
  // their run, so that the calls' own overhead and late wake-ups do not add
  // up over a budget.
  const auto now = clock_.Now();
  if (idleUntil_ < now - kPollWait) idleUntil_ = now;
  idleUntil_ += polls * kPollWait;
  if (idleUntil_ > now) clock_.SleepUntil(idleUntil_);
  TakeInput();
  return polls;
}

void SerialLink::ClosePort() { port_.Close(); }

}  // namespace vodaraded
