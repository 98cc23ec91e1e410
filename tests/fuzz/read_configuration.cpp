// ReadConfiguration on a board whose answer is the fuzz input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ScriptedAnswer.h"
#include "link/BoardCommands.h"

using namespace vodaraded;
using fuzz::Check;

namespace {

// Tables whose slots, the unused ones included, all differ, so that a value
// in a wrong slot or a table copied the wrong way shows.
RegisterSet Before() {
  RegisterSet set;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    set.working.Set(slot, 3 * slot + 1);
    set.sent.Set(slot, 5 * slot + 2);
    set.receive.Set(slot, 7 * slot + 3);
  }
  set.parameterSet = 42;  // no digit's value, so that any change shows
  return set;
}

bool SameSlots(const RegisterTable& a, const RegisterTable& b, int first, int last) {
  for (int slot = first; slot <= last; ++slot)
    if (a.Get(slot) != b.Get(slot)) return false;
  return true;
}

bool Same(const RegisterSet& a, const RegisterSet& b) {
  return a.working == b.working && a.sent == b.sent && a.receive == b.receive && a.parameterSet == b.parameterSet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ScriptedAnswer answer({data, size}, 'L');
  const RegisterSet before = Before();
  RegisterSet registers = before;
  std::vector<int> progress;
  ReadResult result = ReadConfiguration(answer.Link(), registers, [&progress](int done) { progress.push_back(done); });

  Check(answer.OnlyCommandSent() && !result.sendFailed && !result.cancelled);
  Check(!answer.Link().LineReady());
  Check(result.registersReceived >= 0 && result.registersReceived <= kRegisterCount);
  Check(result.complete == (result.registersReceived == kRegisterCount));
  Check(progress.size() == static_cast<std::size_t>(result.registersReceived));
  for (std::size_t i = 0; i < progress.size(); ++i) Check(progress[i] == static_cast<int>(i) + 1);
  // Each register took a line of its own.
  Check(result.registersReceived <= std::count(answer.Bytes().begin(), answer.Bytes().end(), '\n'));
  // The quiet line before "L", two phases of one budget each, a third with
  // one more poll for each register after the first; no poll waits longer
  // than one character.
  Check(answer.Elapsed() <= SerialLink::kQuietLine + (3 * kPollBudget + kRegisterCount - 1) * SerialLink::kPollWait);
  // What did not come keeps the value from before.
  Check(!result.received.test(0));
  Check(static_cast<int>(result.received.count()) <= std::count(answer.Bytes().begin(), answer.Bytes().end(), '\n'));
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (slot > kRegisterCount || !result.received.test(static_cast<std::size_t>(slot)))
      Check(result.values.Get(slot) == before.receive.Get(slot));

  if (!result.complete) {
    Check(Same(registers, before));
    return 0;
  }
  Check(result.received == AllRegisters() && result.values == registers.receive);
  Check(registers.sent == before.sent);
  Check(SameSlots(registers.working, registers.receive, 0, kBulkCopySlots - 1));
  Check(SameSlots(registers.working, before.working, kBulkCopySlots, kSlotCount - 1));
  // Values from the board land only in the registers' own slots.
  Check(SameSlots(registers.receive, before.receive, 0, 0));
  Check(SameSlots(registers.receive, before.receive, kRegisterCount + 1, kSlotCount - 1));
  Check(registers.parameterSet == before.parameterSet || registers.parameterSet <= 9);
  return 0;
}
