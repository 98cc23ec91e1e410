#include "link/BoardCommands.h"

#include <optional>

#include "registers/TextScanner.h"

namespace vodaraded {

namespace {

using namespace std::chrono_literals;

// Polls until a line is ready or the shared counter reaches the budget.
// Once the budget is spent, every further wait still gets one poll. A stop
// request ends the wait at the next poll.
bool WaitForLine(SerialLink& link, int& pollCounter, const std::stop_token& stop) {
  do {
    ++pollCounter;
    link.PollLine();
  } while (!link.LineReady() && pollCounter < kPollBudget && !stop.stop_requested());
  return link.LineReady();
}

// A register line, "word number word value": its value.
std::optional<int> ParseRegisterLine(const std::string& line) {
  TextScanner scan(line);
  auto fits = [](const std::optional<std::string>& word) { return word && word->size() <= kMaxWordLength; };
  if (!fits(scan.Word()) || !scan.Integer() || !fits(scan.Word())) return std::nullopt;
  return scan.Integer();
}

}  // namespace

std::timed_mutex& CommandInFlight() {
  static std::timed_mutex inFlight;
  return inFlight;
}

ReadResult ReadConfiguration(SerialLink& link, RegisterSet& registers, const Progress& progress,
                             std::stop_token stop) {
  ReadResult result;
  int pollCounter = 0;
  if (!link.SendCommand('L')) {
    result.sendFailed = true;
    return result;
  }

  // The first line is a banner.
  WaitForLine(link, pollCounter, stop);
  link.ClearLineReady();

  pollCounter = 0;
  std::optional<std::uint8_t> parameterSet;
  if (WaitForLine(link, pollCounter, stop)) {
    // A shorter line has no byte 24 of its own: the buffer there holds a
    // stale byte of some earlier line.
    std::string line = link.LastLine();
    if (line.size() > 24 && line[24] >= '0' && line[24] <= '9') parameterSet = static_cast<std::uint8_t>(line[24] - '0');
  }
  link.ClearLineReady();

  // All 27 register lines share one budget.
  pollCounter = 0;
  RegisterTable receive = registers.receive;
  bool gap = false;
  for (int n = 1; n <= kRegisterCount && !stop.stop_requested(); ++n) {
    std::optional<int> value;
    if (WaitForLine(link, pollCounter, stop)) value = ParseRegisterLine(link.LastLine());
    link.ClearLineReady();
    if (value && !gap) {
      receive.Set(n, *value);
      ++result.registersReceived;
      if (progress) progress(result.registersReceived);
    } else {
      gap = true;
    }
  }

  link.ClearLineReady();
  result.cancelled = stop.stop_requested();
  result.complete = !gap && !result.cancelled;
  if (result.complete) {
    registers.receive = receive;
    CopyBulk(registers.receive, registers.working);
    if (parameterSet) registers.parameterSet = *parameterSet;
  }
  return result;
}

std::vector<int> RegistersOutOfRange(const RegisterTable& table) {
  std::vector<int> out;
  for (int n = 1; n <= kRegisterCount; ++n) {
    int value = table.Get(n);
    if (value < kLowestWritable || value > kHighestWritable) out.push_back(n);
  }
  return out;
}

WriteResult WriteConfiguration(SerialLink& link, RegisterSet& registers, const Progress& progress,
                               std::stop_token stop) {
  return WriteConfiguration(link, registers, AllRegisters(), progress, std::move(stop));
}

WriteResult WriteConfiguration(SerialLink& link, RegisterSet& registers, const RegisterMask& which,
                               const Progress& progress, std::stop_token stop) {
  Clock& clock = link.Waits();
  WriteResult result;
  result.outOfRange = RegistersOutOfRange(registers.working);
  if (!result.outOfRange.empty()) return result;

  auto digit = [](int value) { return static_cast<std::uint8_t>('0' + value); };
  // Any answer is dropped. The pauses around the poll pace the board, so
  // the poll itself does not wait for a byte.
  auto dropAnswer = [&link] {
    link.PollLine(SerialLink::PollWait::kNone);
    link.ClearLineReady();
  };

  for (int n : NumbersIn(which)) {
    // Between registers is the one safe place to stop: the board never
    // gets half a command.
    if (stop.stop_requested()) {
      result.cancelled = true;
      break;
    }
    int value = registers.working.Get(n);
    int magnitude = value < 0 ? -value : value;

    {
      // A program that ends on a signal waits for this register's last
      // byte before it goes.
      std::lock_guard whole(CommandInFlight());
      if (!link.SendCommand('M')) break;
      clock.Sleep(15ms);
      dropAnswer();
      clock.Sleep(5ms);
      if (!link.SendByte(digit(n / 10)) || !link.SendByte(digit(n % 10))) break;
      clock.Sleep(10ms);
      if (value < 0 && !link.SendByte('-')) break;
      if (!link.SendByte(digit(magnitude / 10)) || !link.SendByte(digit(magnitude % 10))) break;
    }
    registers.sent.Set(n, value);
    ++result.registersWritten;
    result.written.set(static_cast<std::size_t>(n));
    if (progress) progress(result.registersWritten);
    clock.Sleep(10ms);
    dropAnswer();
  }

  result.complete = result.written == which;
  result.sendFailed = !result.complete && !result.cancelled;
  if (result.complete && which == AllRegisters()) CopyBulk(registers.working, registers.sent);
  link.ClearLineReady();
  return result;
}

FirmwareInfo QueryFirmwareInfo(SerialLink& link, std::stop_token stop) {
  FirmwareInfo info;
  int pollCounter = 0;
  if (!link.SendCommand('S')) {
    info.sendFailed = true;
    return info;
  }

  WaitForLine(link, pollCounter, stop);
  link.ClearLineReady();

  pollCounter = 0;
  for (auto& line : info.lines) {
    if (stop.stop_requested()) break;
    if (!WaitForLine(link, pollCounter, stop)) continue;
    line = link.LastLine();
    link.ClearLineReady();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxFirmwareLine) line.resize(kMaxFirmwareLine);
    ++info.linesReceived;
  }
  link.ClearLineReady();
  info.cancelled = stop.stop_requested();
  return info;
}

}  // namespace vodaraded
