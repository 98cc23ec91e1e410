#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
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
  // Registers the board does not take from "M"; it keeps their old values.
  std::set<int> ignoredRegisters;
};

// What a flight-control board does with the bytes it gets: "L" is answered
// with its configuration, "M" sets a register, "S" is answered with its
// firmware description. It knows nothing of the line, so the board on a
// pseudo-terminal and tests in virtual time share it.
class BoardModel {
 public:
  static constexpr int kRegisterCount = 27;

  struct Answer {
    std::string bytes;
    std::chrono::nanoseconds byteTime;  // from the start of one byte to the next
    std::chrono::microseconds delay;    // before the first byte
    bool hangUpAfter = false;           // the line drops once the bytes are out
  };

  explicit BoardModel(BoardBehaviour behaviour = {});

  // Takes one byte from the line; an answer comes back for "L" and "S"
  // unless the board is silent.
  std::optional<Answer> Take(std::uint8_t byte);

  const BoardBehaviour& Behaviour() const { return behaviour_; }
  void SetBehaviour(const BoardBehaviour& behaviour) { behaviour_ = behaviour; }

  // Registers 1..27 (index 0 unused) and the active parameter set.
  const std::array<std::int8_t, kRegisterCount + 1>& Registers() const { return registers_; }
  void SetRegister(int number, std::int8_t value);
  void SetParameterSet(int digit) { parameterSet_ = digit; }
  void SetFirmwareLines(const std::vector<std::string>& lines) { firmware_ = lines; }

  // Every byte taken, in order, and how many answers were begun.
  const std::vector<std::uint8_t>& Received() const { return received_; }
  int AnswersStarted() const { return answers_; }

  // The answers to "L" and "S" as a board in normal mode sends them.
  std::string ConfigurationAnswer() const;
  std::string FirmwareAnswer() const;

 private:
  void TakeWriteByte(std::uint8_t byte);
  Answer WithFaults(const std::string& normal, bool registerAnswer) const;

  BoardBehaviour behaviour_;
  std::array<std::int8_t, kRegisterCount + 1> registers_{};
  int parameterSet_ = 1;
  std::vector<std::string> firmware_;
  std::vector<std::uint8_t> received_;
  int answers_ = 0;
  // "M" command being received: its bytes after the letter.
  bool inWrite_ = false;
  std::string writeBytes_;
};

}  // namespace vodaraded
