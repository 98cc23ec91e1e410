#pragma once

// What the benchmarks time with: wall and this thread's CPU time around a
// call, and a sink that prints what the core reports.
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

struct Timing {
  double wall = 0, cpu = 0;
};

template <typename F>
Timing Time(F&& run) {
  double cpu = ThreadCpuSeconds();
  auto start = std::chrono::steady_clock::now();
  run();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ThreadCpuSeconds() - cpu};
}

}  // namespace vodaraded::bench
