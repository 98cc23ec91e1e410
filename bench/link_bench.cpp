// Times read and write against the simulated board and prints how close they
// come to the line's own limits.
#include <chrono>
#include <cstdio>
#include <thread>

#include "BenchTiming.h"
#include "link/BoardCommands.h"
#include "session/BoardSequences.h"
#include "simulator/SimulatedBoard.h"

namespace {

using namespace vodaraded;
using namespace vodaraded::bench;
using Seconds = std::chrono::duration<double>;

// A user's click comes long after the last answer: the line is quiet, and
// the command goes out without waiting for it.
void LetTheLineFallQuiet() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

int main() {
  constexpr int kRuns = 5;
  PrintingSink errors;
  SimulatedBoard board;
  SerialLink link(errors);
  if (!board.Started() || !link.OpenPort(board.DevicePath())) return 1;
  const auto behaviour = SimulatedBoard::Behaviour{};
  // The line's own time for the answer the board is about to give: its
  // length follows the registers it holds, which each write changes.
  auto wireTime = [&] {
    return static_cast<double>(board.ConfigurationAnswer().size()) * 10.0 / 38400.0 +
           Seconds(behaviour.replyDelay).count();
  };

  RegisterSet registers;
  registers.ApplyDefaults();
  Timing read, backToBack, write, checked, threeChanged;
  double wire = 0, wireBackToBack = 0;
  bool complete = true;
  for (int i = 0; i < kRuns && complete; ++i) {
    LetTheLineFallQuiet();
    wire += wireTime();
    read += Time([&] { complete = ReadConfiguration(link, registers).complete; });
    // Right after an answer, the next command waits for the quiet line.
    wireBackToBack += wireTime();
    backToBack += Time([&] { complete = complete && ReadConfiguration(link, registers).complete; });
    for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, (n * 11 + i) % 199 - 99);
    LetTheLineFallQuiet();
    write += Time([&] { complete = complete && WriteConfiguration(link, registers).complete; });
    // With the read before and the read-back after, as the tools write.
    for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, (n * 13 + i) % 199 - 99);
    WriteRequest request{registers.working, registers.sent, registers.parameterSet, AllRegisters(), {}};
    request.options.sendEvery = true;
    LetTheLineFallQuiet();
    checked += Time([&] {
      auto result = CheckedWrite(link, request);
      complete = complete && result.before->Complete() && result.verification.outcome == Verification::Outcome::kVerified;
    });
    // An owner's usual write: three registers changed, the read before
    // shows which, and only those go out.
    for (int n : {1, 12, 26}) request.working.Set(n, request.working.Get(n) / 2 + 1);
    request.sent = registers.sent;
    request.options.sendEvery = false;
    LetTheLineFallQuiet();
    threeChanged += Time([&] {
      auto result = CheckedWrite(link, request);
      complete = complete && result.sent.count() == 3 && result.verification.outcome == Verification::Outcome::kVerified;
    });
  }
  if (!complete) return 1;
  const double readWall = read.wall / kRuns, checkedWall = checked.wall / kRuns, writeWall = write.wall / kRuns;
  wire /= kRuns;
  const double quietWait = (backToBack.wall - wireBackToBack) / kRuns - (readWall - wire);
  const double checkedLimit = 1.02 * (1.08 + 2 * readWall);
  // Two reads and three registers of 40 ms each are what it cannot go below.
  const double threeFloor = 2 * readWall + 3 * 0.040, threeWall = threeChanged.wall / kRuns;

  SimulatedBoard::Behaviour silentBehaviour;
  silentBehaviour.mode = SimulatedBoard::Mode::kSilent;
  SimulatedBoard silent(silentBehaviour);
  SerialLink silentLink(errors);
  if (!silentLink.OpenPort(silent.DevicePath())) return 1;
  Timing giveUp = Time([&] { ReadConfiguration(silentLink, registers); });

  std::printf("read        %.3f s, wire time %.3f s: ratio %.3f (target <= 1.05)\n", readWall, wire, readWall / wire);
  std::printf("quiet line  %.1f ms more for a read right after an answer: ratio %.2f to the %lld ms quiet (target <= 1.5)\n",
              quietWait * 1e3, quietWait / Seconds(SerialLink::kQuietLine).count(),
              static_cast<long long>(SerialLink::kQuietLine.count()));
  std::printf("write       %.4f s, pacing floor 1.080 s: ratio %.4f (target <= 1.005)\n", writeWall, writeWall / 1.08);
  std::printf("write+check %.3f s (backup, write, read-back), limit 1.02 x (1.080 s + two reads) = %.3f s: ratio %.3f "
              "(target <= 1)\n",
              checkedWall, checkedLimit, checkedWall / checkedLimit);
  std::printf("3 changed   %.3f s (backup, 3 registers, read-back), floor two reads + 3 x 40 ms = %.3f s: ratio %.3f "
              "(target <= 1.05)\n",
              threeWall, threeFloor, threeWall / threeFloor);
  std::printf("read cpu    %.2f %% of its wall time, %.1f context switches a read (target <= 2 %%)\n",
              100.0 * read.cpu / read.wall, static_cast<double>(read.switches) / kRuns);
  std::printf("cpu / wall  %.2f %% for read and write (target <= 5 %%)\n",
              100.0 * (read.cpu + write.cpu) / (read.wall + write.wall));
  std::printf("no answer   %.3f s to give up (target <= 3.5 s), cpu %.2f %%\n", giveUp.wall,
              100.0 * giveUp.cpu / giveUp.wall);
  return 0;
}
