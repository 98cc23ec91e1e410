#include "link/SerialLink.h"

#include <sys/prctl.h>

#include "link/LinkError.h"
#include "link/TermiosPort.h"

namespace vodaraded {

namespace {

// Why a port did not open, and what the user can do about the two usual
// reasons.
std::string OpenFailureDetail(const std::string& device, std::error_code error) {
  std::string detail = FailureDetail(device, error);
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    detail +=
        "; serial devices belong to the dialout group: join it with `sudo usermod -aG dialout $USER`, then log in "
        "again";
  } else if (error == std::errc::device_or_resource_busy) {
    detail +=
        "; another program holds the port, most often ModemManager probing a newly plugged adapter: stop it with "
        "`sudo systemctl stop ModemManager`, or keep it off the adapter with the udev rule in the README, "
        "\"Connecting a real board\"";
  }
  return detail;
}

}  // namespace

SerialLink::SerialLink(ErrorSink& errors)
    : errors_(&errors),
      ownPort_(std::make_unique<TermiosPort>()),
      ownClock_(std::make_unique<SystemClock>()),
      port_(*ownPort_),
      clock_(*ownClock_) {}

SerialLink::SerialLink(ErrorSink& errors, BytePort& port, Clock& clock)
    : errors_(&errors), port_(port), clock_(clock) {}

bool SerialLink::OpenPort(const std::string& device) {
  ClosePort();
  device_ = device;
  auto result = port_.Open(device);
  // Half a line from another port, or chatter from before, must not start
  // this one's first line.
  DiscardInput();
  switch (result.stage) {
    case BytePort::OpenStage::kOpened:
      return true;
    case BytePort::OpenStage::kOpenFailed:
      errors_->ShowError("incapable d'ouvrir le port serie Com1", "Erreur", OpenFailureDetail(device, result.error));
      return false;
    case BytePort::OpenStage::kConfigureFailed:
      errors_->ShowError(" Impossible de configurer le port serie", "erreur", FailureDetail(device, result.error));
      return false;
    case BytePort::OpenStage::kTimeoutsFailed:
      errors_->ShowError("Incapable de modifier les parametres de time-out", "Error",
                        FailureDetail(device, result.error));
      return false;
  }
  return false;
}

bool SerialLink::SendByte(std::uint8_t byte) {
  std::error_code error = port_.WriteByte(byte, kWriteTimeout);
  if (!error) return true;
  std::string detail = device_.empty() ? std::error_code(LinkError::kNoPortChosen).message() : FailureDetail(device_, error);
  errors_->ShowError(" ecriture impossible sur le port serie", "erreur", detail);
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
