// QueryFirmwareInfo on a board whose answer is the fuzz input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ScriptedAnswer.h"
#include "link/BoardCommands.h"

using namespace vodaraded;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedAnswer answer({data, size}, 'S');
  FirmwareInfo info = QueryFirmwareInfo(answer.Link());

  Check(answer.OnlyCommandSent() && !info.sendFailed && !info.cancelled);
  Check(!answer.Link().LineReady());
  Check(info.linesReceived >= 0 && static_cast<std::size_t>(info.linesReceived) <= info.lines.size());
  Check(info.linesReceived <= std::count(answer.Bytes().begin(), answer.Bytes().end(), '\n'));
  // The quiet line before "S", one phase of one budget, a second with one
  // more poll for each line after the first; no poll waits longer than one
  // character.
  Check(answer.Elapsed() <=
        SerialLink::kQuietLine + (2 * kPollBudget + static_cast<int>(info.lines.size()) - 1) * SerialLink::kPollWait);

  int filled = 0;
  for (const std::string& line : info.lines) {
    Check(line.size() <= kMaxFirmwareLine);
    Check(line.find('\n') == std::string::npos && line.find('\0') == std::string::npos);
    // A line is a run of what the board sent, nothing made up or joined.
    Check(answer.Bytes().find(line) != std::string::npos);
    if (!line.empty()) ++filled;
  }
  // A slot without a line stays empty; an empty line may fill one too.
  Check(filled <= info.linesReceived);
  return 0;
}
