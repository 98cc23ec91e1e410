#pragma once

#include <functional>
#include <stop_token>

#include "link/SerialLink.h"

namespace vodaraded {

// How far a board sequence has got, counted over the whole of it: a checked
// write counts its read before, its registers and its read-back as one run,
// so a bar never goes back. `total` may shrink once the read before shows
// that fewer registers need to go out.
using SequenceProgress = std::function<void(int done, int total)>;

// A board sequence, run on the thread that drives the link. It works on what
// it captured when it was made, never on the session meanwhile, and hands
// back its outcome, which the session then takes on its own thread.
template <typename Outcome>
using Sequence = std::function<Outcome(SerialLink& link, std::stop_token stop, const SequenceProgress& progress)>;

// How the board sequences go about a write.
struct SequenceOptions {
  bool backup = true;      // read the board before each write and keep it in the history
  bool verify = true;      // read the board back after each write and compare
  bool sendEvery = false;  // send every chosen register, also those the board already holds
  bool operator==(const SequenceOptions&) const = default;
};

}  // namespace vodaraded
