#pragma once

namespace vodaraded {

// Whether the window runs for this user: it holds its single-instance lock
// ("Vodaraded-<uid>.instance.lock" in the runtime folder), so a port that
// another program holds may well be held by it.
bool WindowIsRunning();

}  // namespace vodaraded
