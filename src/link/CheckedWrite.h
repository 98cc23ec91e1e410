#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>

#include "link/BoardCommands.h"
#include "registers/Comparison.h"

namespace vodaraded {

// What the board held at one read, taken without touching the program's
// tables.
struct BoardSnapshot {
  ReadResult read;
  RegisterTable table;  // registers 1..27 as read; only a complete read fills it
  std::uint8_t parameterSet = 1;

  bool Complete() const { return read.complete; }
};

// Reads the board as "Read PIC Config" does, into a copy: the working, sent
// and receive tables and the parameter set of `registers` stay as they are.
BoardSnapshot ReadSnapshot(SerialLink& link, const RegisterSet& registers, const Progress& progress = {},
                           std::stop_token stop = {});

struct CheckedWriteOptions {
  bool backup = true;  // read the board before the write
  bool verify = true;  // read it back afterwards and compare with what was sent
};

struct CheckedWriteResult {
  std::optional<BoardSnapshot> backup;  // when a backup was asked for and a write was due
  WriteResult write;
  std::optional<BoardSnapshot> readBack;  // when a check was asked for and the write completed
  // kNotChecked unless the write was read back; kInterrupted when the
  // write or the read-back was stopped.
  Verification verification;

  bool Cancelled() const {
    return write.cancelled || (backup && backup->read.cancelled) || (readBack && readBack->read.cancelled);
  }
  // What the write did, for the history: `registers` as the write left
  // them, `port` where it went.
  WriteRecord Record(const RegisterSet& registers, const std::string& port) const;
};

// A write of the working table with a read of the board before it and a
// read-back after it, each as asked for. Only the write changes the tables
// (the sent table, as WriteConfiguration does). An incomplete backup does
// not stop the write; a backup whose "L" could not be sent does, since the
// line refuses bytes, and so does a stop request. Values the wire form
// cannot carry are refused before anything is sent, backup included.
CheckedWriteResult CheckedWrite(SerialLink& link, RegisterSet& registers, const CheckedWriteOptions& options,
                                const Progress& progress = {}, std::stop_token stop = {});

}  // namespace vodaraded
