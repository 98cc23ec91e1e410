// Times whole runs of vodaraded-cli against the simulated board, as a shell
// starts them, and prints them next to their targets: the program's start,
// its waits and its own CPU time count, the board's do not (it runs here,
// in the benchmark's process).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "simulator/SimulatedBoard.h"

namespace {

using Seconds = std::chrono::duration<double>;

struct Run {
  double wall = 0, cpu = 0;
  bool ok = false;
};

// One run, its output to `output`; its CPU time is the child's own.
Run Spawn(const std::vector<std::string>& args, const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(VODARADED_CLI)};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, VODARADED_CLI, &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wall = Seconds(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// The median: a shared machine's hiccups fall on either side of it.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  constexpr int kRuns = 7;
  vodaraded::SimulatedBoard board;
  if (!board.Started()) return 1;
  std::string folder = (std::filesystem::temp_directory_path() / "vodaraded-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  // The runs keep their history here, not in the user's.
  setenv("XDG_DATA_HOME", folder.c_str(), 1);
  const std::string file = folder + "/board.ivk", output = folder + "/out", port = board.DevicePath();

  std::vector<double> versionWall, versionCpu, readWall, readCpu, writeWall;
  bool ok = Spawn({"--port", port, "read", file}, output).ok;
  for (int i = 0; i < kRuns && ok; ++i) {
    const Run version = Spawn({"--version"}, output);
    const Run read = Spawn({"--port", port, "read"}, output);
    const Run write = Spawn({"--port", port, "write", file, "--no-backup", "--no-verify"}, output);
    ok = version.ok && read.ok && write.ok;
    versionWall.push_back(version.wall);
    versionCpu.push_back(version.cpu);
    readWall.push_back(read.wall);
    // What the read costs beyond the program's own start and end.
    readCpu.push_back((read.cpu - version.cpu) / read.wall);
    writeWall.push_back(write.wall);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (!ok) {
    std::fprintf(stderr, "cli_bench: a run of %s failed\n", VODARADED_CLI);
    return 1;
  }

  std::printf("--version   %.1f ms, cpu %.1f ms (medians of %d runs)\n", Median(versionWall) * 1e3,
              Median(versionCpu) * 1e3, kRuns);
  std::printf("read        %.1f ms, cpu beyond --version %.2f %% of its wall time (target <= 2 %%)\n",
              Median(readWall) * 1e3, 100.0 * Median(readCpu));
  std::printf("write       %.4f s (--no-backup --no-verify), pacing floor 1.080 s: ratio %.4f (target <= 1.01)\n",
              Median(writeWall), Median(writeWall) / 1.08);
  return 0;
}
