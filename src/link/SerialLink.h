#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/BytePort.h"
#include "link/Clock.h"
#include "link/LineReceiver.h"
#include "link/LinkSink.h"

namespace vodaraded {

// The one serial line to the board: opens the port, sends single bytes and
// frames the replies into lines. Every wait, the poll's and the board
// commands', goes through the link's clock.
class SerialLink {
 public:
  // A poll that finds no byte waits this long for one: one character time
  // at 38400 baud, so a budget of polls spans a known stretch of silence.
  static constexpr std::chrono::microseconds kPollWait{260};
  // The longest a one-byte write may wait for the line.
  static constexpr std::chrono::milliseconds kWriteTimeout{1010};

  // The program's link: a termios port in real time.
  explicit SerialLink(LinkSink& errors);
  // A link over another port and clock, which outlive it.
  SerialLink(LinkSink& errors, BytePort& port, Clock& clock);
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Opens and configures the device; reports one failure when it fails.
  bool OpenPort(const std::string& device);
  // Writes one byte; reports the failure and returns false when it fails.
  bool SendByte(std::uint8_t byte);
  // Sends a command letter to a line cleared of whatever was waiting on it,
  // so the answer that follows is read from its start.
  bool SendCommand(std::uint8_t command);
  // Reads what is waiting into the line receiver; stops when a line
  // completes, and reads nothing while a line is pending. A poll that finds
  // nothing waits one character time for a byte, so that a budget of polls
  // spans a known silence; a single poll between fixed pauses need not.
  enum class PollWait { kOneCharacter, kNone };
  void PollLine(PollWait wait = PollWait::kOneCharacter);
  void ClosePort();

  bool IsOpen() const { return port_.IsOpen(); }
  const std::string& Device() const { return device_; }
  Clock& Waits() { return clock_; }

  bool LineReady() const { return receiver_.lineReady; }
  void ClearLineReady() { receiver_.lineReady = false; }
  std::string LastLine() const { return receiver_.LastLineText(); }

  // Called for every completed line; the GUI repaints its window.
  void SetRepaintRequest(std::function<void()> request) { repaint_ = std::move(request); }
  // Where failures go from now on: the GUI routes them to its own thread
  // while a worker thread drives the link.
  void SetErrorSink(LinkSink& errors) { errors_ = &errors; }

 private:
  // Drops the input on the line, what was read of it and the partial line.
  void DiscardInput();

  LinkSink* errors_;
  std::unique_ptr<BytePort> ownPort_;
  std::unique_ptr<Clock> ownClock_;
  BytePort& port_;
  Clock& clock_;
  LineReceiver receiver_;
  std::string device_;
  std::function<void()> repaint_;
  // Bytes read from the port and not yet framed: a read takes a block, the
  // framing stops at each line.
  std::array<std::uint8_t, 4096> input_{};
  std::size_t inputAt_ = 0, inputEnd_ = 0;
  // Where the current run of empty polls stands, so that the polls keep one
  // character time apart instead of adding each call's own overhead.
  Clock::TimePoint idleUntil_{};
};

}  // namespace vodaraded
