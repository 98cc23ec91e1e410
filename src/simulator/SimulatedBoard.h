#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vodaraded {

enum class BoardMode {
  kNormal,
  kSilent,         // never answers
  kSlow,           // bytes far slower than the line rate
  kCutAfterLines,  // stops after `lines` lines of an answer
  kNoise,          // a burst of line noise ahead of every answer
  kMalformedLine,  // register line `lines` without blanks around "="
  kOverLongLine,   // register line `lines` with a 60-character first word
  kPromptInLine,   // a ">" prompt inside register line `lines`
  kHangUp,         // closes the line after `lines` lines of an answer
};

struct BoardBehaviour {
  BoardMode mode = BoardMode::kNormal;
  int lines = 5;
  // 10 bits a character at 38400 baud.
  std::chrono::nanoseconds byteTime{260417};
  std::chrono::nanoseconds slowByteTime{std::chrono::milliseconds(4)};
  std::chrono::microseconds replyDelay{std::chrono::milliseconds(2)};
  // A register the board does not take from "M" (0: it takes them all).
  int ignoredRegister = 0;
};

// A flight-control board on a pseudo-terminal. It answers "L" with its
// configuration, "M" by setting a register and "S" with its firmware
// description, pacing every byte at the line's character time.
class SimulatedBoard {
 public:
  using Mode = BoardMode;
  using Behaviour = BoardBehaviour;

  static constexpr int kRegisterCount = 27;

  SimulatedBoard() : SimulatedBoard(Behaviour{}) {}
  explicit SimulatedBoard(Behaviour behaviour);
  SimulatedBoard(const SimulatedBoard&) = delete;
  SimulatedBoard& operator=(const SimulatedBoard&) = delete;
  ~SimulatedBoard();

  // False when no pseudo-terminal could be had; Error() tells why.
  bool Started() const { return master_ >= 0; }
  const std::string& Error() const { return error_; }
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
  void ClearReceived();
  // How many "L" and "S" commands the board has answered (or begun to).
  int AnswersStarted() const { return answers_.load(); }

  // The wire bytes of the answer to "L" or "S" in normal mode.
  std::string ConfigurationAnswer() const;
  std::string FirmwareAnswer() const;

 private:
  void Serve();
  void Answer(const std::string& text, bool registerAnswer);
  bool Transmit(std::uint8_t byte, std::chrono::nanoseconds byteTime,
                std::chrono::steady_clock::time_point& next);
  void HangUp();
  void TakeByte(std::uint8_t byte);

  mutable std::mutex mutex_;
  Behaviour behaviour_;
  std::array<std::int8_t, kRegisterCount + 1> registers_{};
  int parameterSet_ = 1;
  std::vector<std::string> firmware_;
  std::vector<std::uint8_t> received_;
  std::atomic<int> answers_{0};

  // "M" command being received: its bytes after the letter.
  bool inWrite_ = false;
  std::string writeBytes_;

  int master_ = -1;
  int slave_ = -1;  // held open so the line stays up while the link reopens
  int stopPipe_[2] = {-1, -1};
  std::string devicePath_;
  std::string error_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace vodaraded
