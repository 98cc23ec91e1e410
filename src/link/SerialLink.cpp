#include "link/SerialLink.h"

#include <sys/prctl.h>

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
  // Half a line from another port, or chatter from before, must not start
  // this one's first line.
  DiscardInput();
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

bool SerialLink::SendByte(std::uint8_t byte) {
  std::error_code error = port_.WriteByte(byte, kWriteTimeout);
  if (!error) return true;
  if (device_.empty()) error = LinkError::kNoPortChosen;
  errors_->Report({LinkMessage::kSendFailed, device_, error});
  return false;
}

bool SerialLink::SendCommand(std::uint8_t command) {
  DiscardInput();
  return SendByte(command);
}

void SerialLink::DiscardInput() {
  port_.DiscardInput();
  inputAt_ = inputEnd_ = 0;
  receiver_ = LineReceiver{};
  idleUntil_ = {};
}

void SerialLink::PollLine(PollWait wait) {
  // The default timer slack (50 us) would stretch every short poll wait by
  // a fifth; the budgets assume the wait as asked. The slack belongs to the
  // thread, and polls run on whichever thread runs the sequence.
  static thread_local const bool slackSet = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)slackSet;
  if (receiver_.lineReady) return;
  bool waited = wait == PollWait::kNone;
  for (;;) {
    if (inputAt_ == inputEnd_) {
      inputAt_ = 0;
      inputEnd_ = port_.Read(input_);
      if (inputEnd_ == 0) {
        // Only a poll that has found nothing yet waits, so one call never
        // runs on for as long as the board keeps talking.
        if (waited) return;
        waited = true;
        auto now = clock_.Now();
        idleUntil_ = (idleUntil_ > now - kPollWait ? idleUntil_ : now) + kPollWait;
        if (idleUntil_ <= now || !port_.WaitReadable(idleUntil_)) return;
        continue;
      }
      idleUntil_ = {};
      waited = true;
    }
    while (inputAt_ < inputEnd_) {
      if (receiver_.Feed(input_[inputAt_++])) {
        if (repaint_) repaint_();
        return;
      }
    }
  }
}

void SerialLink::ClosePort() { port_.Close(); }

}  // namespace vodaraded
