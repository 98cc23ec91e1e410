/*
 * Plays the board's side of the line one byte at a time. Take records the byte, feeds it to a
 * pending "M" command or begins an answer, and the answer's text passes through WithFaults, which
 * damages, delays or shortens it as the behaviour asks. Writes change the registers that later "L"
 * answers list, and get no answer of their own. Nothing here waits: timing and hang-up are
 * returned as data for the caller to act out.
 */
#include "simulator/BoardModel.h"

#include <algorithm>
#include <random>

namespace vodaraded {

namespace {

std::string Line(const std::string& text) { return text + "\r\n"; }

}  // namespace

BoardModel::BoardModel(BoardBehaviour behaviour) : behaviour_(behaviour) {
  // A board fresh from the factory: the program's own defaults.
  for (int n : {4, 5, 9, 10, 14, 15, 17}) registers_[static_cast<std::size_t>(n)] = 1;
  registers_[23] = 5;
  firmware_ = {"Ivokar PIC software",
               "Quadrocopter flight control",
               "firmware V1.7 (simulated board)",
               "27 registers, 38400 baud 8N1",
               "commands: L list, M write, S this text",
               "gyro: 3 axes, ACC: 3 axes",
               "ready"};
}

// Numbers outside 1..27 are dropped without a sign. TakeWriteByte relies on this, as two digits
// can name register 00 or 99.
void BoardModel::SetRegister(int number, std::int8_t value) {
  if (number >= 1 && number <= kRegisterCount) registers_[static_cast<std::size_t>(number)] = value;
}

std::string BoardModel::ConfigurationAnswer() const {
  std::string text = Line("PIC parameter listing");
  // The parameter-set digit sits at offset 24 of the second line.
  std::string second = "active parameter set :";
  // The text is 22 characters long, so two blanks are added and the digit lands at offset 24. The
  // remainder keeps it to one digit: set 12 shows as 2.
  second.resize(24, ' ');
  second += static_cast<char>('0' + parameterSet_ % 10);
  text += Line(second);
  for (int n = 1; n <= kRegisterCount; ++n)
    text += Line("Register " + std::to_string(n) + " = " + std::to_string(registers_[static_cast<std::size_t>(n)]));
  return text;
}

std::string BoardModel::FirmwareAnswer() const {
  std::string text;
  for (const auto& line : firmware_) text += Line(line);
  return text;
}

std::optional<BoardModel::Answer> BoardModel::Take(std::uint8_t byte) {
  received_.push_back(byte);
  // Tested before the letters, so an "L", "S" or "M" inside an unfinished write counts as one of
  // its bytes and starts nothing.
  if (inWrite_) {
    TakeWriteByte(byte);
    return std::nullopt;
  }
  if (byte == 'M') {
    inWrite_ = true;
    writeBytes_.clear();
    return std::nullopt;
  }
  if (byte != 'L' && byte != 'S') return std::nullopt;
  // Counted before the silent check, so a silent board's requests count too. The count also seeds
  // the noise in WithFaults.
  ++answers_;
  if (behaviour_.mode == BoardMode::kSilent) return std::nullopt;
  return byte == 'L' ? WithFaults(ConfigurationAnswer(), true) : WithFaults(FirmwareAnswer(), false);
}

// The length is worked out afresh with each byte, as the sign shows only at the third. "0512" is
// complete at four bytes and sets register 5 to 12; "05-12" needs five and sets it to -12.
void BoardModel::TakeWriteByte(std::uint8_t byte) {
  writeBytes_ += static_cast<char>(byte);
  // M, two digits of register, an optional "-", two digits of value.
  std::size_t needed = writeBytes_.size() >= 3 && writeBytes_[2] == '-' ? 5 : 4;
  if (writeBytes_.size() < needed) return;
  // The command ends before its digits are checked, so a malformed one is dropped whole and the
  // next byte is read as a new command.
  inWrite_ = false;
  const std::string& w = writeBytes_;
  auto isDigits = [&w](std::size_t from, std::size_t count) {
    return std::all_of(w.begin() + static_cast<std::ptrdiff_t>(from),
                       w.begin() + static_cast<std::ptrdiff_t>(from + count), [](char c) { return c >= '0' && c <= '9'; });
  };
  bool negative = needed == 5;
  std::size_t valueAt = negative ? 3 : 2;
  if (!isDigits(0, 2) || !isDigits(valueAt, 2)) return;
  int number = (w[0] - '0') * 10 + (w[1] - '0');
  int value = (w[valueAt] - '0') * 10 + (w[valueAt + 1] - '0');
  if (!behaviour_.ignoredRegisters.contains(number)) SetRegister(number, static_cast<std::int8_t>(negative ? -value : value));
}

BoardModel::Answer BoardModel::WithFaults(const std::string& normal, bool registerAnswer) const {
  const BoardBehaviour& b = behaviour_;
  // Split into lines so the faults can be placed on a given line.
  std::vector<std::string> lines;
  // Every line must end in a newline, as Line() ensures. Without one, find would give npos, `end +
  // 1` would wrap to 0 and the loop would not finish.
  for (std::size_t start = 0; start < normal.size();) {
    std::size_t end = normal.find('\n', start);
    lines.push_back(normal.substr(start, end - start + 1));
    start = end + 1;
  }
  // Register line k is answer line k + 2 (after the banner and the
  // parameter-set line); the firmware answer has no such offset.
  std::size_t faultAt = static_cast<std::size_t>(b.lines) + (registerAnswer ? 1 : 0);
  // With `lines` at 5, a configuration answer is changed at index 6, which is register 5. A number
  // past the end, such as 30, leaves the answer as it is.
  if (faultAt < lines.size()) {
    std::string& line = lines[faultAt];
    // Runs from the last blank to the end of the line, so it includes the "\r\n" and the rebuilt
    // line still ends properly: "Register 5=1" and its line end.
    std::string value = line.substr(line.rfind(' ') + 1);
    switch (b.mode) {
      case BoardMode::kMalformedLine: line = "Register " + std::to_string(b.lines) + "=" + value; break;
      case BoardMode::kOverLongLine: line = std::string(60, 'R') + line.substr(line.find(' ')); break;
      case BoardMode::kPromptInLine: line = "#$%&>" + line; break;
      default: break;
    }
  }

  Answer answer{{}, b.mode == BoardMode::kSlow ? b.slowByteTime : b.byteTime, b.replyDelay,
                b.mode == BoardMode::kHangUp};
  if (b.mode == BoardMode::kNoise) {
    // Seeding with the answer count makes the noise repeatable: the same answer in a run gets the
    // same bytes.
    std::minstd_rand random(static_cast<unsigned>(answers_));
    for (int i = 0; i < 40; ++i) {
      auto c = static_cast<char>(random() % 256);
      // Newlines and prompts are replaced, so the burst ends no line of its own and runs straight
      // into the first line of the answer.
      if (c == '\n' || c == '>') c = '~';
      answer.bytes += c;
    }
  }
  // A negative `lines` is raised to 0 before the cast, which would otherwise turn it into a huge
  // count and send everything. With 2, the banner and the parameter-set line go out.
  std::size_t keep = lines.size();
  if (b.mode == BoardMode::kCutAfterLines || b.mode == BoardMode::kHangUp)
    keep = std::min(keep, static_cast<std::size_t>(std::max(b.lines, 0)));
  for (std::size_t i = 0; i < keep; ++i) answer.bytes += lines[i];
  return answer;
}

}  // namespace vodaraded
