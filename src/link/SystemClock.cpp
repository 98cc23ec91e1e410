#include <sys/prctl.h>

#include <algorithm>
#include <thread>

#include "link/Clock.h"

namespace vodaraded {

namespace {

using namespace std::chrono;

constexpr nanoseconds kMostLead = milliseconds(1);
constexpr nanoseconds kLeadStep = microseconds(4);

// The default timer slack (50 us) would stretch every short wait. The slack
// belongs to the thread, and sequences run on whichever thread runs them.
void TightenTimerSlack() {
  static thread_local const bool tightened = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)tightened;
}

// Through the C library's sleep, which a signal interrupts at once (under
// ThreadSanitizer too, which defers signals outside the calls it knows).
void SleepUntilMonotonic(steady_clock::time_point when) { std::this_thread::sleep_until(when); }

}  // namespace

void SystemClock::Sleep(microseconds duration) {
  TightenTimerSlack();
  const auto end = steady_clock::now() + duration;
  // Woken this much early, a pause seldom ends late; the rest, a few
  // hundred microseconds, passes spinning, so it never ends early either.
  // (Yielding instead would hand a busy machine's processor to another
  // thread for its whole time slice.)
  const auto wake = end - lead_;
  if (wake > steady_clock::now()) {
    SleepUntilMonotonic(wake);
    // The lead settles where one wake-up in twenty comes later than it:
    // each late one moves it up nineteen steps, each other one down a step.
    // A hiccup of the machine moves it no more than a usual late wake-up.
    const bool late = steady_clock::now() > end;
    lead_ = std::clamp(late ? lead_ + 19 * kLeadStep : lead_ - kLeadStep, nanoseconds{0}, kMostLead);
  }
  while (steady_clock::now() < end) {
  }
}

void SystemClock::SleepUntil(TimePoint when) {
  TightenTimerSlack();
  SleepUntilMonotonic(when);
}

}  // namespace vodaraded
