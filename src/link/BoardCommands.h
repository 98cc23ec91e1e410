#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <system_error>
#include <vector>

#include "link/SerialLink.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

// A phase of a board sequence gives up after this many polls.
inline constexpr int kPollBudget = 4000;
// The longest first or third field of a register line.
inline constexpr std::size_t kMaxWordLength = 55;

// Told how many of the registers a read or a write has done so far.
using Progress = std::function<void(int registersDone)>;

// Held while the bytes of one register's "M" command go out. A program that
// ends on a signal takes it first, so the board is never left inside a
// command, and waits no longer than one register takes.
std::timed_mutex& CommandInFlight();

// Every sequence takes a stop token: a stop request ends it at its next
// safe point, and the result says it was cancelled. Every sequence waits for
// a quiet line before its command (SerialLink::BeginSequence); a line that
// does not fall quiet refuses it: nothing is sent, no message is shown, and
// `refused` says why.

struct ReadResult {
  bool complete = false;      // all 27 registers came and parsed
  bool sendFailed = false;    // "L" never left
  bool cancelled = false;
  std::error_code refused;    // "L" was held back: LinkError::kBoardKeepsSending
  int registersReceived = 0;  // how many register lines parsed before the first gap
  // The registers whose lines came and parsed, each where the answer puts
  // it (all 27 when complete), and their values: a read that is not
  // complete changes no table but says what it got, up to the first line
  // that names another register than its place's. Registers not received
  // hold the receive table's values from before.
  RegisterMask received;
  RegisterTable values;
  std::optional<std::uint8_t> parameterSet;  // the second line's digit, when it had one
};

// Sends "L" and parses the reply. Only a complete answer reaches the receive
// table, the working table and the parameter-set number; anything less
// leaves them all as they were; so does a cancelled read.
ReadResult ReadConfiguration(SerialLink& link, RegisterSet& registers, const Progress& progress = {},
                             std::stop_token stop = {});

struct WriteResult {
  bool complete = false;        // every chosen register went out
  bool sendFailed = false;
  bool cancelled = false;       // stopped between two registers
  bool nothingToSend = false;   // no register was chosen: nothing was sent or waited for
  std::error_code refused;      // the first "M" was held back: LinkError::kBoardKeepsSending
  std::vector<int> outOfRange;  // chosen registers refused before anything was sent
  int registersWritten = 0;
  RegisterMask written;         // the registers whose bytes all went out
};

// The chosen registers of the table that the two-digit wire form cannot
// carry.
std::vector<int> RegistersOutOfRange(const RegisterTable& table, const RegisterMask& chosen = AllRegisters());

// Sends registers 1..27 of the working table with "M" commands, paced by the
// link's clock. The sent table takes each register once all its bytes went
// out, so after a failure or a stop it holds exactly what the board got; a
// complete write copies the working table's slots 0..29 into it.
WriteResult WriteConfiguration(SerialLink& link, RegisterSet& registers, const Progress& progress = {},
                               std::stop_token stop = {});
// The same for the chosen registers only, in register order, with the same
// bytes and pauses each; complete once they all went out. Only the chosen
// registers need a wire form, and only they enter the sent table.
WriteResult WriteConfiguration(SerialLink& link, RegisterSet& registers, const RegisterMask& which,
                               const Progress& progress = {}, std::stop_token stop = {});

struct FirmwareInfo {
  std::array<std::string, 6> lines;
  bool sendFailed = false;
  bool cancelled = false;
  std::error_code refused;  // "S" was held back: LinkError::kBoardKeepsSending
  int linesReceived = 0;
};

inline constexpr std::size_t kMaxFirmwareLine = 99;

// Sends "S" and collects lines two to seven of the answer.
FirmwareInfo QueryFirmwareInfo(SerialLink& link, std::stop_token stop = {});


}  // namespace vodaraded
