#pragma once

#include <CLI/CLI.hpp>
#include <stop_token>

#include "cli/CliOutput.h"
#include "files/History.h"
#include "link/SerialLink.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

// The checks around `write`: a read of the board before it, kept in the
// history, and a read-back after it. Both are on unless switched off.
struct WriteChecks {
  bool noBackup = false;
  bool noVerify = false;
  bool verify = false;  // the default now; the flag is still taken
};
void AddWriteChecks(CLI::App& write, WriteChecks& checks);

// Writes the table with its checks and keeps them in the history. Prints
// each register the board did not take; false when one did not, when the
// write stopped (also on a stop request), or when the board could not be
// read back.
bool RunCheckedWrite(SerialLink& link, const RegisterTable& table, const WriteChecks& checks, History& history,
                     CliOutput& out, std::stop_token stop = {});

// Keeps a complete read in the history.
void KeepRead(const SerialLink& link, const RegisterSet& registers, History& history, CliOutput& out);

// `history` lists the kept reads and writes, newest first; `history show N`
// prints entry N of that list as channel-set text.
struct HistoryCommand {
  CLI::App* list = nullptr;
  CLI::App* show = nullptr;
  int entry = 0;
  bool Parsed() const { return list->parsed(); }
};
void AddHistoryCommand(CLI::App& app, HistoryCommand& command);
bool RunHistory(const HistoryCommand& command, const History& history, CliOutput& out);

}  // namespace vodaraded
