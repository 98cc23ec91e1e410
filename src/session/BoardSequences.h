#pragma once

#include <functional>
#include <stop_token>

#include "link/SerialLink.h"
#include "session/Outcomes.h"
#include "session/Sequence.h"

namespace vodaraded {

// The board sequences of the use cases, on a link that the calling thread
// drives. They change nothing but the board; their outcomes say what the
// session is to take.

// Reads the board ("L").
ReadOutcome ReadBoard(SerialLink& link, const SequenceProgress& progress = {}, std::stop_token stop = {});

// What a checked write is to send, captured where the session lives.
struct WriteRequest {
  RegisterTable working;  // the values to write
  RegisterTable sent;     // the sent table before the write
  std::uint8_t parameterSet = 1;
  RegisterMask chosen = AllRegisters();
  SequenceOptions options;
};

// Where a checked write keeps what it learns, on the thread that runs it.
struct WriteKeeping {
  // The board as read before, once that read is whole and before the first
  // "M" goes out: the configuration the write replaces is kept first, so
  // no way of ending the program can lose it. `nothingToSend` when the board
  // already holds every chosen value. It may note where it kept it (keptAs).
  std::function<std::optional<HistoryTrouble>(ReadOutcome& before, bool nothingToSend)> before;
  // The write, once anything went out, with its check; it may note where
  // it kept it (keptAs).
  std::function<std::optional<HistoryTrouble>(WriteOutcome& write)> after;
};

// A write with a read of the board before it and a read-back after it, each
// as the options ask. With a whole read before, only the chosen registers
// the board holds otherwise go out (all chosen ones with `sendEvery`); each
// goes out whole, in register order. A read before that could not be sent,
// or a stop, ends it before any "M"; an incomplete one does not. The values
// must have been checked for the wire form (RegistersOutOfRange).
WriteOutcome CheckedWrite(SerialLink& link, const WriteRequest& request, const WriteKeeping& keeping = {},
                          const SequenceProgress& progress = {}, std::stop_token stop = {});

}  // namespace vodaraded
