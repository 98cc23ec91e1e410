#pragma once

#include <termios.h>

#include "link/BytePort.h"

namespace vodaraded {

// A serial device on termios: 38400 baud, 8N1, raw, no flow control,
// exclusive, reads that never block. The settings it found are put back
// when it closes. Its waits are in real time.
class TermiosPort final : public BytePort {
 public:
  TermiosPort() = default;
  TermiosPort(const TermiosPort&) = delete;
  TermiosPort& operator=(const TermiosPort&) = delete;
  ~TermiosPort() override;

  OpenResult Open(const std::string& device) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }

  std::size_t Read(std::span<std::uint8_t> into) override;
  std::error_code Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;
  // The deadline is in steady-clock time, which SystemClock keeps.
  bool WaitReadable(Clock::TimePoint deadline) override;

 private:
  int fd_ = -1;
  bool restoreSettings_ = false;
  termios savedSettings_{};
};

}  // namespace vodaraded
