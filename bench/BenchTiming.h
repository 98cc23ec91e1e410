#pragma once

// What the benchmarks time with: wall and this thread's CPU time and
// context switches around a call, and a sink that prints what the core
// reports.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "link/LinkSink.h"

namespace vodaraded::bench {

struct PrintingSink final : LinkSink {
  void Report(const LinkFailure& failure) override {
    std::fprintf(stderr, "link failure %d: %s: %s\n", static_cast<int>(failure.message), failure.device.c_str(),
                 failure.error.message().c_str());
  }
};

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline long ThreadContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

struct Timing {
  double wall = 0, cpu = 0;
  long switches = 0;
  Timing& operator+=(const Timing& other) {
    wall += other.wall;
    cpu += other.cpu;
    switches += other.switches;
    return *this;
  }
};

template <typename F>
Timing Time(F&& run) {
  double cpu = ThreadCpuSeconds();
  long switches = ThreadContextSwitches();
  auto start = std::chrono::steady_clock::now();
  run();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ThreadCpuSeconds() - cpu,
          ThreadContextSwitches() - switches};
}

}  // namespace vodaraded::bench
