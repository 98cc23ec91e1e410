#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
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
// safe point, and the result says it was cancelled.

struct ReadResult {
  bool complete = false;      // all 27 registers came and parsed
  bool sendFailed = false;    // "L" never left
  bool cancelled = false;
  int registersReceived = 0;  // how many register lines parsed before the first gap
};

// Sends "L" and parses the reply. Only a complete answer reaches the receive
// table, the working table and the parameter-set number; anything less
// leaves them all as they were; so does a cancelled read.
ReadResult ReadConfiguration(SerialLink& link, RegisterSet& registers, const Progress& progress = {},
                             std::stop_token stop = {});

struct WriteResult {
  bool complete = false;
  bool sendFailed = false;
  bool cancelled = false;     // stopped between two registers
  std::vector<int> outOfRange;  // registers refused before anything was sent
  int registersWritten = 0;
  RegisterMask written;         // the registers whose bytes all went out
};

// The registers 1..27 of the working table that the two-digit wire form
// cannot carry.
std::vector<int> RegistersOutOfRange(const RegisterTable& table);

// Sends registers 1..27 of the working table with "M" commands, paced by the
// link's clock. The sent table takes each register once all its bytes went
// out, so after a failure or a stop it holds exactly what the board got.
WriteResult WriteConfiguration(SerialLink& link, RegisterSet& registers, const Progress& progress = {},
                               std::stop_token stop = {});
// The same for the chosen registers only, in register order; complete once
// they all went out.
WriteResult WriteConfiguration(SerialLink& link, RegisterSet& registers, const RegisterMask& which,
                               const Progress& progress = {}, std::stop_token stop = {});

struct FirmwareInfo {
  std::array<std::string, 6> lines;
  bool sendFailed = false;
  bool cancelled = false;
  int linesReceived = 0;
};

inline constexpr std::size_t kMaxFirmwareLine = 99;

// Sends "S" and collects lines two to seven of the answer.
FirmwareInfo QueryFirmwareInfo(SerialLink& link, std::stop_token stop = {});


}  // namespace vodaraded
