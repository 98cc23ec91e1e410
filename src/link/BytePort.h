#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <system_error>

#include "link/Clock.h"

namespace vodaraded {

// The bytes under the serial link: a device that opens, takes one byte at a
// time and hands over whatever has arrived. The program's port is a
// terminal device on termios; tests script one in memory, in virtual time.
class BytePort {
 public:
  // Opening has three steps, and each failing step has its own message.
  enum class OpenStage { kOpened, kOpenFailed, kConfigureFailed, kTimeoutsFailed };
  struct OpenResult {
    OpenStage stage;
    std::error_code error;  // of the failing step; empty once opened
  };

  virtual ~BytePort() = default;

  virtual OpenResult Open(const std::string& device) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Copies what has arrived into `into`, as much as fits; never waits.
  // Returns how many bytes it copied: 0 when nothing is there.
  virtual std::size_t Read(std::span<std::uint8_t> into) = 0;
  // Writes the bytes in order, waiting at most `timeout` in all for the
  // line to take them; after a failure the rest are not written.
  virtual std::error_code Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) = 0;
  // Waits until input has arrived or the deadline passes, on the clock
  // the port was made with; true when input is there.
  virtual bool WaitReadable(Clock::TimePoint deadline) = 0;
};

}  // namespace vodaraded
