#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "link/LineReceiver.h"
#include "link/SerialPort.h"
#include "registers/ErrorSink.h"

namespace vodaraded {

// The one serial line to the board: opens the port, sends single bytes and
// frames the replies into lines.
class SerialLink {
 public:
  // A poll that finds no byte waits this long for one: one character time
  // at 38400 baud, so a budget of polls spans a known stretch of silence.
  static constexpr std::chrono::microseconds kPollWait{260};
  // The longest a one-byte write may wait for the line.
  static constexpr std::chrono::milliseconds kWriteTimeout{1010};

  explicit SerialLink(ErrorSink& errors);

  // Opens and configures the device; shows one message when it fails.
  bool OpenPort(const std::string& device);
  // Writes one byte; shows the send message and returns false when it fails.
  bool SendByte(std::uint8_t byte);
  // Reads what is waiting into the line receiver; stops when a line
  // completes, and reads nothing while a line is pending.
  void PollLine();
  void ClosePort();

  bool IsOpen() const { return port_.IsOpen(); }
  const std::string& Device() const { return device_; }

  bool LineReady() const { return receiver_.lineReady; }
  void ClearLineReady() { receiver_.lineReady = false; }
  std::string LastLine() const { return receiver_.LastLineText(); }
  const LineReceiver& Receiver() const { return receiver_; }

  // Called for every completed line; the GUI repaints its window.
  void SetRepaintRequest(std::function<void()> request) { repaint_ = std::move(request); }

 private:
  ErrorSink& errors_;
  SerialPort port_;
  LineReceiver receiver_;
  std::string device_;
  std::function<void()> repaint_;
  // Where the current run of empty polls stands, so that the polls keep one
  // character time apart instead of adding each call's own overhead.
  std::chrono::steady_clock::time_point idleUntil_{};
};

}  // namespace vodaraded
