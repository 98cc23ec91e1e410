// Times the history's database as it grows: recording one entry with 10
// entries kept and with 100 000, the listings a face asks for at that size,
// and a command-line read of the simulated board with the history's work
// added, against the same read with an empty history.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "files/HistoryStore.h"
#include "link/BoardCommands.h"
#include "simulator/SimulatedBoard.h"

namespace {

using namespace vodaraded;
using namespace vodaraded::bench;
namespace fs = std::filesystem;

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median of `runs` timings: a shared disk's odd slow fsync does not
// move it.
template <typename F>
Timing Median(int runs, F&& run) {
  std::vector<double> walls, cpus;
  for (int i = 0; i < runs; ++i) {
    Timing t = Time(run);
    walls.push_back(t.wall);
    cpus.push_back(t.cpu);
  }
  return {MedianOf(walls), MedianOf(cpus)};
}

HistoryRecord Entry(int seed) {
  HistoryRecord entry;
  entry.kind = seed % 3 == 0 ? HistoryKind::kWrite : HistoryKind::kRead;
  entry.port = "/dev/ttyUSB0";
  for (int n = 1; n <= kRegisterCount; ++n) entry.registers.Set(n, (n * seed) % 199 - 99);
  if (entry.kind == HistoryKind::kWrite) {
    entry.verification = {Verification::Outcome::kDiffers, {{12, 55, -2}}};
    entry.commandsSent = kRegisterCount;
    entry.sent = AllRegisters();
  }
  if (seed % 10 == 0) entry.note = "gusty, props balanced " + std::to_string(seed);
  return entry;
}

bool Fill(HistoryStore& store, int count) {
  std::vector<HistoryRecord> entries;
  for (int i = 0; i < count; ++i) entries.push_back(Entry(i));
  return static_cast<bool>(store.RecordAll(entries));
}

double Ms(double seconds) { return seconds * 1000; }

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "vodaraded-history-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path dir = pattern;
  const fs::path small = dir / "small", large = dir / "large", empty = dir / "empty";
  constexpr int kRuns = 31, kLarge = 100000;
  int failures = 0;
  auto record = [&](HistoryStore& store, int seed) {
    HistoryRecord entry = Entry(seed);
    if (!store.Record(entry)) ++failures;
  };

  auto smallHold = std::make_unique<HistoryStore>(small), largeHold = std::make_unique<HistoryStore>(large);
  if (!Fill(*smallHold, 10)) return 1;
  const Timing fill = Time([&] {
    if (!Fill(*largeHold, kLarge)) ++failures;
  });
  // Both start from an empty log, as a program that opens them does: a log
  // that grows costs its file's size at each sync, one that is written
  // over does not.
  smallHold = std::make_unique<HistoryStore>(small);
  largeHold = std::make_unique<HistoryStore>(large);
  HistoryStore &smallStore = *smallHold, &largeStore = *largeHold;
  int seed = 0;
  // One after the other, so that both sizes meet the same moments of a
  // shared disk and the same caches.
  std::vector<double> smallWall, smallCpu, largeWall, largeCpu;
  for (int i = 0; i < 201; ++i) {
    const Timing s = Time([&] { record(smallStore, ++seed); });
    const Timing l = Time([&] { record(largeStore, ++seed); });
    smallWall.push_back(s.wall);
    smallCpu.push_back(s.cpu);
    largeWall.push_back(l.wall);
    largeCpu.push_back(l.cpu);
  }
  const Timing atSmall{MedianOf(smallWall), MedianOf(smallCpu)}, atLarge{MedianOf(largeWall), MedianOf(largeCpu)};

  const Timing show1 = Median(kRuns, [&] {
    HistoryFilter first;
    first.limit = 1;
    if (largeStore.List(first).entries.size() != 1) ++failures;
  });
  const Timing showOldest = Median(kRuns, [&] {
    HistoryFilter oldest;
    oldest.limit = 1;
    oldest.offset = kLarge;
    if (largeStore.List(oldest).entries.size() != 1) ++failures;
  });
  const Timing page = Median(kRuns, [&] {
    HistoryFilter filter;
    filter.text = "GUSTY";
    filter.limit = 50;
    if (largeStore.List(filter).entries.size() != 50) ++failures;
  });
  const Timing count = Median(9, [&] {
    if (largeStore.Count().count < kLarge) ++failures;
  });
  const Timing all = Median(5, [&] {
    if (largeStore.List().entries.size() < kLarge) ++failures;
  });
  const Timing story = Median(5, [&] {
    if (largeStore.StoryOf(12).points.size() < kLarge) ++failures;
  });

  // A command-line run: read the board, then open the history, keep the
  // entry and close, as a process that ends does, with no other program
  // holding the history. The read's own time varies by more than the
  // history takes, so each part is timed apart.
  smallHold.reset();
  largeHold.reset();
  PrintingSink errors;
  SimulatedBoard board;
  SerialLink link(errors);
  if (!board.Started() || !link.OpenPort(board.DevicePath())) return 1;
  RegisterSet registers;
  registers.ApplyDefaults();
  const Timing read = Median(9, [&] {
    if (!ReadConfiguration(link, registers).complete) ++failures;
  });
  auto keepOnce = [&](const fs::path& folder) {
    return Median(kRuns, [&] {
      HistoryStore store(folder);
      record(store, ++seed);
    });
  };
  Timing keptEmpty, keptLarge;
  for (int turn = 0; turn < 2; ++turn) {
    keptEmpty = keepOnce(empty);
    keptLarge = keepOnce(large);
  }
  const double readEmpty = read.wall + keptEmpty.wall, readLarge = read.wall + keptLarge.wall;

  std::printf("history: %d entries kept in %.2f s (one transaction)\n", kLarge, fill.wall);
  std::printf("record 1 entry   at 10: %.2f ms (cpu %.3f ms); at %d: %.2f ms (cpu %.3f ms): ratio %.2f, cpu %.2f "
              "(target <= 1, within noise)\n",
              Ms(atSmall.wall), Ms(atSmall.cpu), kLarge, Ms(atLarge.wall), Ms(atLarge.cpu), atLarge.wall / atSmall.wall,
              atLarge.cpu / atSmall.cpu);
  std::printf("at %d: show 1 %.3f ms; the oldest %.2f ms; 50 matching a text %.2f ms; count %.2f ms;\n", kLarge,
              Ms(show1.wall), Ms(showOldest.wall), Ms(page.wall), Ms(count.wall));
  std::printf("               every entry %.0f ms; one register's story %.0f ms\n", Ms(all.wall), Ms(story.wall));
  std::printf("a run's history (open, record, close): empty %.2f ms (cpu %.2f), at %d %.2f ms (cpu %.2f)\n",
              Ms(keptEmpty.wall), Ms(keptEmpty.cpu), kLarge, Ms(keptLarge.wall), Ms(keptLarge.cpu));
  std::printf("read + history   %.1f ms with an empty history, %.1f ms with %d entries: ratio %.3f (target <= 1.02)\n",
              Ms(readEmpty), Ms(readLarge), kLarge, readLarge / readEmpty);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
  if (failures > 0) std::fprintf(stderr, "history_bench: %d operations failed\n", failures);
  return failures > 0 ? 1 : 0;
}
