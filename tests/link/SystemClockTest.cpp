#include <gtest/gtest.h>

#include <chrono>

#include "link/Clock.h"

namespace vodaraded {
namespace {

// The clock asks the system to wake it early, to make up for late wake-ups;
// the board must still never get a shorter pause than asked, from a fresh
// clock's first pause on, and a wait until a time never ends before it.
TEST(SystemClock, WaitsNeverEndEarly) {
  using namespace std::chrono;
  for (int round = 0; round < 5; ++round) {
    SystemClock clock;
    for (auto pause : {milliseconds(15), milliseconds(5), milliseconds(10), milliseconds(10)}) {
      const auto start = steady_clock::now();
      clock.Sleep(pause);
      EXPECT_GE(steady_clock::now() - start, pause) << round;
    }
    const auto until = steady_clock::now() + microseconds(700);
    clock.SleepUntil(until);
    EXPECT_GE(steady_clock::now(), until) << round;
  }
}

}  // namespace
}  // namespace vodaraded
