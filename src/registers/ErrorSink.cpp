/*
 * Pauses the calling thread for at least the given time.
 */
#include "registers/ErrorSink.h"

#include <thread>

namespace vodaraded {

void SystemClock::Sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace vodaraded
