#pragma once

#include "session/Sequence.h"

namespace vodaraded {

// What the window's Options set.
struct WindowOptions {
  bool allowPowerOff = true;  // not kept: it starts on every time
  SequenceOptions sequences;
  bool operator==(const WindowOptions&) const = default;
};

// The options as last chosen, from the user's config folder
// (~/.config/vodaraded/vodaraded.conf); the defaults when there is none or
// it cannot be read.
WindowOptions LoadSavedOptions();
void SaveOptions(const WindowOptions& options);

}  // namespace vodaraded
