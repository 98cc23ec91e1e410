// Times read and write against the simulated board and prints how close they
// come to the line's own limits.
#include <chrono>
#include <cstdio>

#include "BenchTiming.h"
#include "link/BoardCommands.h"
#include "session/BoardSequences.h"
#include "simulator/SimulatedBoard.h"

namespace {

using namespace vodaraded;
using namespace vodaraded::bench;
using Seconds = std::chrono::duration<double>;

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
  double readWall = 0, wire = 0, writeWall = 0, checkedWall = 0, cpu = 0, wall = 0;
  for (int i = 0; i < kRuns; ++i) {
    bool complete = false;
    wire += wireTime();
    Timing read = Time([&] { complete = ReadConfiguration(link, registers).complete; });
    if (!complete) return 1;
    for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, (n * 11 + i) % 199 - 99);
    Timing write = Time([&] { complete = WriteConfiguration(link, registers).complete; });
    if (!complete) return 1;
    // With the read before and the read-back after, as the tools write.
    for (int n = 1; n <= kRegisterCount; ++n) registers.working.Set(n, (n * 13 + i) % 199 - 99);
    WriteRequest request{registers.working, registers.sent, registers.parameterSet, AllRegisters(), {}};
    request.options.sendEvery = true;
    Timing checked = Time([&] {
      auto result = CheckedWrite(link, request);
      complete = result.before->Complete() && result.verification.outcome == Verification::Outcome::kVerified;
    });
    if (!complete) return 1;
    readWall += read.wall;
    writeWall += write.wall;
    checkedWall += checked.wall;
    cpu += read.cpu + write.cpu;
    wall += read.wall + write.wall;
  }
  readWall /= kRuns;
  wire /= kRuns;
  writeWall /= kRuns;
  checkedWall /= kRuns;
  const double checkedLimit = 1.02 * (1.08 + 2 * readWall);

  SimulatedBoard::Behaviour silentBehaviour;
  silentBehaviour.mode = SimulatedBoard::Mode::kSilent;
  SimulatedBoard silent(silentBehaviour);
  SerialLink silentLink(errors);
  if (!silentLink.OpenPort(silent.DevicePath())) return 1;
  Timing giveUp = Time([&] { ReadConfiguration(silentLink, registers); });

  std::printf("read        %.3f s, wire time %.3f s: ratio %.3f (target <= 1.05)\n", readWall, wire, readWall / wire);
  std::printf("write       %.3f s, pacing floor 1.080 s: ratio %.3f (target <= 1.02)\n", writeWall, writeWall / 1.08);
  std::printf("write+check %.3f s (backup, write, read-back), limit 1.02 x (1.080 s + two reads) = %.3f s: ratio %.3f "
              "(target <= 1)\n",
              checkedWall, checkedLimit, checkedWall / checkedLimit);
  std::printf("cpu / wall  %.2f %% (target <= 5 %%)\n", 100.0 * cpu / wall);
  std::printf("no answer   %.3f s to give up (target <= 3.5 s), cpu %.2f %%\n", giveUp.wall,
              100.0 * giveUp.cpu / giveUp.wall);
  return 0;
}
