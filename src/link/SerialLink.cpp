#include "link/SerialLink.h"

#include <sys/prctl.h>

#include <cstring>

namespace vodaraded {

namespace {

std::string Reason(const std::string& device, int error) { return device + ": " + std::strerror(error); }

}  // namespace

SerialLink::SerialLink(ErrorSink& errors) : errors_(errors) {}

bool SerialLink::OpenPort(const std::string& device) {
  ClosePort();
  device_ = device;
  // Half a line from another port must not start this one's first line.
  receiver_ = LineReceiver{};
  idleUntil_ = {};
  auto result = port_.Open(device);
  switch (result.stage) {
    case SerialPort::OpenStage::kOpened:
      // The default timer slack (50 us) would stretch every short poll wait
      // by a fifth; the budgets assume the wait as asked.
      (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
      return true;
    case SerialPort::OpenStage::kOpenFailed:
      errors_.ShowError("incapable d'ouvrir le port serie Com1", "Erreur", Reason(device, result.error));
      return false;
    case SerialPort::OpenStage::kConfigureFailed:
      errors_.ShowError(" Impossible de configurer le port serie", "erreur", Reason(device, result.error));
      return false;
    case SerialPort::OpenStage::kTimeoutsFailed:
      errors_.ShowError("Incapable de modifier les parametres de time-out", "Error", Reason(device, result.error));
      return false;
  }
  return false;
}

bool SerialLink::SendByte(std::uint8_t byte) {
  int error = port_.WriteByte(byte, kWriteTimeout);
  if (error == 0) return true;
  std::string detail = device_.empty()       ? std::string("no port open")
                       : !port_.IsOpen()     ? device_ + ": the port is not open"
                                             : Reason(device_, error);
  errors_.ShowError(" ecriture impossible sur le port serie", "erreur", detail);
  return false;
}

void SerialLink::PollLine() {
  if (receiver_.lineReady) return;
  bool waited = false;
  for (;;) {
    std::uint8_t byte;
    if (!port_.ReadByte(byte)) {
      // Only a poll that has found nothing yet waits, so one call never
      // runs on for as long as the board keeps talking.
      if (waited) return;
      waited = true;
      auto now = std::chrono::steady_clock::now();
      idleUntil_ = (idleUntil_ > now - kPollWait ? idleUntil_ : now) + kPollWait;
      if (idleUntil_ <= now || !port_.WaitReadable(std::chrono::duration_cast<std::chrono::microseconds>(idleUntil_ - now)))
        return;
      continue;
    }
    idleUntil_ = {};
    waited = true;
    if (receiver_.Feed(byte)) {
      if (repaint_) repaint_();
      return;
    }
  }
}

void SerialLink::ClosePort() { port_.Close(); }

}  // namespace vodaraded
