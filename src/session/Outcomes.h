#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "files/ChannelSetFile.h"
#include "link/BoardCommands.h"
#include "registers/Comparison.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

// What the use cases hand back to the faces: what happened, to which
// registers, and why, as values; the faces turn them into words.

// Why the history could not keep something. The session hands on the first
// failure of a run only: the history never gets in the way of the board.
struct HistoryTrouble {
  std::error_code error;
  std::string subject;  // the file or folder it concerns
};

enum class ReadStatus {
  kComplete,    // all 27 registers came and parsed
  kIncomplete,  // fewer came: `received` says which
  kCancelled,   // stopped on request; nothing changes
  kNotSent,     // "L" did not go out; the link has reported why
  kRefused,     // the board kept sending, so "L" was held back
};

struct ReadOutcome {
  ReadStatus status = ReadStatus::kIncomplete;
  RegisterMask received;  // the registers whose lines came and parsed, each in its place
  RegisterTable table;    // their values; all 27 of a complete read
  std::optional<std::uint8_t> parameterSet;  // of a complete read whose second line gave one
  std::string port;                          // the device it was read from
  std::int64_t keptAs = 0;                   // its entry in the history, once kept there
  std::optional<HistoryTrouble> history;

  bool Complete() const { return status == ReadStatus::kComplete; }
  int Received() const { return static_cast<int>(received.count()); }
};

enum class WriteStatus {
  kComplete,       // every register due went out
  kNothingToSend,  // the board already holds every chosen value: no "M" went out
  kStopped,        // stopped on request, before, between two registers, or in the read-back
  kFailed,         // a byte did not go out; the link has reported why
  kRefused,        // the board kept sending, so nothing was sent
};

struct WriteOutcome {
  WriteStatus status = WriteStatus::kFailed;
  std::string port;                   // the device written to
  std::optional<ReadOutcome> before;  // the read before the write, when one was asked for
  RegisterMask chosen;                // the registers asked for
  RegisterMask due;                   // those to go out: the chosen ones the board held otherwise
  RegisterMask sent;                  // those whose bytes all went out
  RegisterTable sentTable;            // the session's sent table as the write leaves it
  // The configuration the write gave the board, as the history keeps it:
  // what went out, over the board as read before where that read was whole.
  RegisterTable written;
  RegisterMask writtenKnown;
  // The board's registers as far as they are known now: the read-back, else
  // the same as `written`.
  RegisterTable boardNow;
  RegisterMask boardKnown;
  std::uint8_t parameterSet = 1;  // as last read from the board
  Verification verification;      // kNotChecked unless the write was read back
  std::optional<ReadOutcome> readBack;
  std::int64_t keptAs = 0;  // the write's entry in the history, once kept there
  std::optional<HistoryTrouble> history;

  // Any part of it was stopped on request.
  bool Stopped() const { return status == WriteStatus::kStopped || verification.outcome == Verification::Outcome::kInterrupted; }
};

// Values as the user entered them, before they take their low eight bits:
// a typed 200 is 200 here and -56 in the table. Index 0 unused.
using EnteredValues = std::array<int, kRegisterCount + 1>;
EnteredValues EnteredValuesOf(const RegisterTable& table);
// As a channel-set file wrote them, for the registers it set.
EnteredValues EnteredValuesOf(const LoadResult& load, const RegisterTable& table);

// The registers among `chosen` whose entered values the two-digit wire form
// cannot carry (outside -99..99).
std::vector<int> RegistersOutOfRange(const EnteredValues& values, const RegisterMask& chosen = AllRegisters());

// A channel-set file read for the panel.
struct FileOutcome {
  std::string path;
  LoadResult load;     // what the file held, or why it could not be read
  RegisterTable table;  // the working table with the file's registers; only for a load that worked
  bool Loaded() const { return load.Loaded(); }
  bool Complete() const { return load.Loaded() && load.Missing().empty(); }
};

}  // namespace vodaraded
