#include "link/BoardCommands.h"

#include <optional>

#include "link/LinkError.h"
#include "registers/TextScanner.h"

namespace vodaraded {

namespace {

using namespace std::chrono_literals;
using AnswerEnd = SerialLink::AnswerEnd;

// Puts why a sequence's first command did not go out into its result; true
// when it did not.
template <typename Result>
bool NotSent(std::error_code error, Result& result) {
  if (!error) return false;
  if (error == LinkError::kBoardKeepsSending)
    result.refused = error;
  else if (error == std::errc::operation_canceled)
    result.cancelled = true;
  else
    result.sendFailed = true;
  return true;
}

// Polls until a line is ready or the shared counter reaches the budget.
// Once the budget is spent, every further wait still gets one poll. A stop
// request ends the wait at the next poll. `linesAfter` more lines of the
// answer are awaited after this one.
bool WaitForLine(SerialLink& link, int& pollCounter, const std::stop_token& stop, int linesAfter) {
  do {
    pollCounter += link.PollLines(kPollBudget - pollCounter, linesAfter);
  } while (!link.LineReady() && pollCounter < kPollBudget && !stop.stop_requested());
  return link.LineReady();
}

// Both answers open with a banner line, which says nothing; `linesAfter`
// is the rest of the answer. Whether the banner came in its own budget.
bool SkipBanner(SerialLink& link, const std::stop_token& stop, int linesAfter) {
  int pollCounter = 0;
  const bool came = WaitForLine(link, pollCounter, stop, linesAfter);
  link.ClearLineReady();
  return came;
}

// A register line, "word number word value".
struct RegisterLine {
  int number, value;
};

std::optional<RegisterLine> ParseRegisterLine(const std::string& line) {
  TextScanner scan(line);
  auto fits = [](const std::optional<std::string>& word) { return word && word->size() <= kMaxWordLength; };
  if (!fits(scan.Word())) return std::nullopt;
  const auto number = scan.Integer();
  if (!number || !fits(scan.Word())) return std::nullopt;
  const auto value = scan.Integer();
  if (!value) return std::nullopt;
  return RegisterLine{*number, *value};
}

}  // namespace

std::timed_mutex& CommandInFlight() {
  static std::timed_mutex inFlight;
  return inFlight;
}

ReadResult ReadConfiguration(SerialLink& link, RegisterSet& registers, const Progress& progress,
                             std::stop_token stop) {
  ReadResult result;
  result.values = registers.receive;
  if (NotSent(link.BeginSequence('L', stop), result)) return result;

  // While every line comes, each is where the answer's layout puts it; once
  // one does not, a later line may be the late one, so an answer that is
  // not complete places none after it.
  bool inOrder = SkipBanner(link, stop, kRegisterCount + 1);

  int pollCounter = 0;
  if (WaitForLine(link, pollCounter, stop, kRegisterCount)) {
    // A shorter line has no byte 24 of its own: the buffer there holds a
    // stale byte of some earlier line.
    std::string line = link.LastLine();
    if (line.size() > 24 && line[24] >= '0' && line[24] <= '9')
      result.parameterSet = static_cast<std::uint8_t>(line[24] - '0');
  } else {
    inOrder = false;
  }
  link.ClearLineReady();

  // All 27 register lines share one budget. The k-th register line is
  // register k, as long as none is missing before it, whatever number it
  // names. An answer that is not complete places a line only while each
  // names the register of its place: once one names another, a line before
  // it may be lost, and those after it are in the wrong places.
  pollCounter = 0;
  RegisterTable receive = registers.receive;
  bool gap = false, numbered = true;
  int n = 1;
  for (; n <= kRegisterCount && !stop.stop_requested(); ++n) {
    const bool came = WaitForLine(link, pollCounter, stop, kRegisterCount - n);
    std::optional<RegisterLine> line;
    if (came) line = ParseRegisterLine(link.LastLine());
    link.ClearLineReady();
    inOrder = inOrder && came;
    numbered = numbered && (!line || line->number == n);
    if (line && inOrder && numbered) {
      result.values.Set(n, line->value);
      result.received.set(static_cast<std::size_t>(n));
    }
    if (line && !gap) {
      receive.Set(n, line->value);
      ++result.registersReceived;
      if (progress) progress(result.registersReceived);
    } else {
      gap = true;
    }
  }

  link.ClearLineReady();
  result.cancelled = stop.stop_requested();
  link.EndSequence(inOrder && n > kRegisterCount && !result.cancelled ? AnswerEnd::kWhole : AnswerEnd::kCut);
  result.complete = !gap && !result.cancelled;
  if (result.complete) {
    // Every register line parsed, however late the two lines before them.
    result.values = receive;
    result.received = AllRegisters();
    registers.receive = receive;
    CopyBulk(registers.receive, registers.working);
    if (result.parameterSet) registers.parameterSet = *result.parameterSet;
  }
  return result;
}

std::vector<int> RegistersOutOfRange(const RegisterTable& table, const RegisterMask& chosen) {
  std::vector<int> out;
  for (int n : NumbersIn(chosen)) {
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
  const RegisterMask chosen = which & AllRegisters();
  result.outOfRange = RegistersOutOfRange(registers.working, chosen);
  if (!result.outOfRange.empty()) return result;
  if (chosen.none()) {
    result.nothingToSend = result.complete = true;
    return result;
  }

  auto digit = [](int value) { return static_cast<char>('0' + value); };
  // Any answer is dropped. The pauses around the poll pace the board, so
  // the poll itself does not wait for a byte.
  auto dropAnswer = [&link] {
    link.PollLine(SerialLink::PollWait::kNone);
    link.ClearLineReady();
  };

  bool began = false;  // the first "M" went out
  for (int n : NumbersIn(chosen)) {
    // Between registers is the one safe place to stop: the board never
    // gets half a command.
    if (stop.stop_requested()) {
      result.cancelled = true;
      break;
    }
    int value = registers.working.Get(n);
    int magnitude = value < 0 ? -value : value;

    // The first "M" waits for a quiet line, before any byte goes; the
    // board's answers to the others are dropped as they come.
    if (!began && NotSent(link.AwaitQuietLine(stop), result)) break;
    {
      // A program that ends on a signal waits for this register's last
      // byte before it goes.
      std::lock_guard whole(CommandInFlight());
      if (!link.SendByte('M')) break;
      began = true;
      clock.Sleep(15ms);
      dropAnswer();
      clock.Sleep(5ms);
      const char number[] = {digit(n / 10), digit(n % 10)};
      if (!link.SendBytes({number, 2})) break;
      clock.Sleep(10ms);
      const char valueText[] = {'-', digit(magnitude / 10), digit(magnitude % 10)};
      if (!link.SendBytes(value < 0 ? std::string_view(valueText, 3) : std::string_view(valueText + 1, 2))) break;
    }
    registers.sent.Set(n, value);
    ++result.registersWritten;
    result.written.set(static_cast<std::size_t>(n));
    if (progress) progress(result.registersWritten);
    clock.Sleep(10ms);
    dropAnswer();
  }

  result.complete = result.written == chosen;
  result.sendFailed = !result.complete && !result.cancelled && !result.refused;
  if (result.complete && chosen == AllRegisters()) CopyBulk(registers.working, registers.sent);
  link.ClearLineReady();
  // A write that never sent its first "M" leaves the line as the quiet
  // line's wait found it: a board that kept talking still is.
  if (began) link.EndSequence(AnswerEnd::kWhole);
  return result;
}

FirmwareInfo QueryFirmwareInfo(SerialLink& link, std::stop_token stop) {
  FirmwareInfo info;
  if (NotSent(link.BeginSequence('S', stop), info)) return info;

  const int slots = static_cast<int>(info.lines.size());
  bool whole = SkipBanner(link, stop, slots);

  int pollCounter = 0;
  for (int slot = 0; slot < slots; ++slot) {
    std::string& line = info.lines[static_cast<std::size_t>(slot)];
    if (stop.stop_requested()) break;
    if (!WaitForLine(link, pollCounter, stop, slots - 1 - slot)) {
      whole = false;
      continue;
    }
    line = link.LastLine();
    link.ClearLineReady();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxFirmwareLine) line.resize(kMaxFirmwareLine);
    ++info.linesReceived;
  }
  link.ClearLineReady();
  info.cancelled = stop.stop_requested();
  link.EndSequence(whole && info.linesReceived == slots ? AnswerEnd::kWhole : AnswerEnd::kCut);
  return info;
}

}  // namespace vodaraded
