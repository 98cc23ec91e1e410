#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "simulator/BoardModel.h"

namespace vodaraded {

// A flight-control board on a pseudo-terminal, served by a thread of its
// own, pacing every byte of its answers at the line's character time.
class SimulatedBoard {
 public:
  using Mode = BoardMode;
  using Behaviour = BoardBehaviour;

  static constexpr int kRegisterCount = BoardModel::kRegisterCount;

  SimulatedBoard() : SimulatedBoard(Behaviour{}) {}
  explicit SimulatedBoard(Behaviour behaviour);
  SimulatedBoard(const SimulatedBoard&) = delete;
  SimulatedBoard& operator=(const SimulatedBoard&) = delete;
  ~SimulatedBoard();

  // False when no pseudo-terminal could be had; Failure() tells why.
  bool Started() const { return master_ >= 0; }
  std::error_code Failure() const { return failure_; }
  // The device the link opens.
  const std::string& DevicePath() const { return devicePath_; }

  void SetBehaviour(const Behaviour& behaviour);

  // The board's registers 1..27 (index 0 unused) and active parameter set.
  std::array<std::int8_t, kRegisterCount + 1> Registers() const;
  void SetRegister(int number, std::int8_t value);
  void SetParameterSet(int digit);
  void SetFirmwareLines(const std::vector<std::string>& lines);

  // Every byte received from the link, in order.
  std::vector<std::uint8_t> Received() const;
  // How many "L" and "S" commands the board has answered (or begun to).
  int AnswersStarted() const;

  // The wire bytes of the answer to "L" or "S" in normal mode.
  std::string ConfigurationAnswer() const;
  std::string FirmwareAnswer() const;

 private:
  void Serve();
  void Send(const BoardModel::Answer& answer);
  bool Transmit(std::uint8_t byte, std::chrono::nanoseconds byteTime,
                std::chrono::steady_clock::time_point& next);
  void HangUp();

  mutable std::mutex mutex_;
  BoardModel model_;

  int master_ = -1;
  int slave_ = -1;  // held open so the line stays up while the link reopens
  int stopPipe_[2] = {-1, -1};
  std::string devicePath_;
  std::error_code failure_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace vodaraded
