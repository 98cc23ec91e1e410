#include <gtest/gtest.h>

#include <chrono>

#include "link/Clock.h"

namespace vodaraded {
namespace {

// The clock asks the system for less than the wait to make up for late
// wake-ups; the board must still never get a shorter pause than asked.
TEST(SystemClock, WaitsNeverEndEarly) {
  SystemClock clock;
  for (int i = 0; i < 30; ++i) {
    auto duration = std::chrono::milliseconds(i % 3 == 0 ? 5 : 10);
    auto start = std::chrono::steady_clock::now();
    clock.Sleep(duration);
    EXPECT_GE(std::chrono::steady_clock::now() - start, duration) << i;
  }
}

}  // namespace
}  // namespace vodaraded
