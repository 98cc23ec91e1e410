// How long the window takes to its first frame, and how much memory it
// takes meanwhile, against a bare Qt Widgets window with the same widgets:
// each program is started afresh, side by side in turns, on the offscreen
// platform, and says "first frame" on stdout once it has painted.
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

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Start {
  double seconds = -1;  // to the first frame; negative when it never came
  long peakKiB = 0;
  double cpuSeconds = 0;  // user and system, to the end
};

Start Measure(const std::vector<std::string>& command) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  const auto begun = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  Start start;
  if (spawned != 0) {
    ::close(out[0]);
    return start;
  }
  std::string said;
  char chunk[256];
  for (ssize_t got; said.find("first frame\n") == std::string::npos && (got = ::read(out[0], chunk, sizeof chunk)) > 0;)
    said.append(chunk, static_cast<std::size_t>(got));
  if (said.find("first frame\n") != std::string::npos)
    start.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  start.peakKiB = usage.ru_maxrss;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  start.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  const std::string program = argc > 1 ? argv[1] : (here / "vodaraded").string();
  const std::string bare = (here / "bare_window").string();
  // Folders of the run's own, so no running window, settings or history of
  // this machine are in the way.
  const fs::path scratch = fs::temp_directory_path() / ("vodaraded-startup-" + std::to_string(getpid()));
  fs::create_directories(scratch / "runtime");
  fs::permissions(scratch / "runtime", fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (scratch / "runtime").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  constexpr int kRuns = 15;
  std::vector<double> windowTimes, bareTimes, windowKiB, bareKiB, windowCpu, bareCpu;
  // One of each first, so that both find the libraries in the page cache.
  Measure({program, "--exit-at-first-frame"});
  Measure({bare});
  for (int run = 0; run < kRuns; ++run) {
    const Start window = Measure({program, "--exit-at-first-frame"});
    const Start plain = Measure({bare});
    if (window.seconds < 0 || plain.seconds < 0) {
      std::fprintf(stderr, "startup_bench: a program never showed its first frame\n");
      return 1;
    }
    windowTimes.push_back(window.seconds);
    bareTimes.push_back(plain.seconds);
    windowKiB.push_back(static_cast<double>(window.peakKiB));
    bareKiB.push_back(static_cast<double>(plain.peakKiB));
    windowCpu.push_back(window.cpuSeconds);
    bareCpu.push_back(plain.cpuSeconds);
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  const double window = Median(windowTimes), plain = Median(bareTimes);
  const double windowMemory = Median(windowKiB), plainMemory = Median(bareKiB);
  // The fastest start of each says most about its own cost on a busy
  // machine; the median is printed beside it.
  const double windowBest = *std::min_element(windowTimes.begin(), windowTimes.end());
  const double plainBest = *std::min_element(bareTimes.begin(), bareTimes.end());
  std::printf("start-up    first frame %.1f ms, a bare window with the same widgets %.1f ms: ratio %.3f (target <= 1.05); "
              "medians %.1f and %.1f ms: ratio %.3f\n",
              windowBest * 1e3, plainBest * 1e3, windowBest / plainBest, window * 1e3, plain * 1e3, window / plain);
  std::printf("start-up    peak memory %.0f KiB, the bare window %.0f KiB: ratio %.3f (target <= 1.05)\n", windowMemory,
              plainMemory, windowMemory / plainMemory);
  // The processor time of a whole run, start to end, varies less than the
  // time to the first frame where others share the machine.
  const double windowCpuMedian = Median(windowCpu), plainCpuMedian = Median(bareCpu);
  std::printf("start-up    processor time of a run %.1f ms, the bare window %.1f ms: ratio %.3f (medians)\n",
              windowCpuMedian * 1e3, plainCpuMedian * 1e3, windowCpuMedian / plainCpuMedian);
  return 0;
}
