#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vodaraded {

// One serial device on termios: 38400 baud, 8N1, raw, no flow control,
// exclusive, reads that never block.
class SerialPort {
 public:
  enum class OpenStage { kOpened, kOpenFailed, kConfigureFailed, kTimeoutsFailed };
  struct OpenResult {
    OpenStage stage;
    int error;  // errno of the failing step, 0 on success
  };

  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort();

  OpenResult Open(const std::string& device);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Waits at most `timeout` for room to write the byte. Returns 0, or the
  // errno of the failure (ETIMEDOUT when the line never took the byte).
  int WriteByte(std::uint8_t byte, std::chrono::milliseconds timeout);
  // Reads one byte if one is buffered; never waits.
  bool ReadByte(std::uint8_t& byte);
  // Waits until a byte can be read or the timeout passes.
  bool WaitReadable(std::chrono::microseconds timeout);

 private:
  int fd_ = -1;
};

}  // namespace vodaraded
