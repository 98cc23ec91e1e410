#include "link/Clock.h"

#include <algorithm>
#include <thread>

namespace vodaraded {

void SystemClock::Sleep(std::chrono::microseconds duration) {
  using namespace std::chrono;
  constexpr microseconds kMostLateness{1000};
  const auto start = steady_clock::now();
  const microseconds asked = duration - lateness_;
  if (asked.count() > 0) std::this_thread::sleep_until(start + asked);
  const auto late = duration_cast<microseconds>(steady_clock::now() - (start + asked));
  // A wait never ends early: the rest, at most the lateness bound, passes
  // yielding, since another sleep would be late again.
  while (steady_clock::now() < start + duration) std::this_thread::yield();
  lateness_ = std::clamp((lateness_ * 7 + late) / 8, microseconds{0}, kMostLateness);
}

}  // namespace vodaraded
