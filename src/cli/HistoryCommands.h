#pragma once

#include <CLI/CLI.hpp>

#include "cli/CliOutput.h"
#include "session/BoardSession.h"

namespace vodaraded {

// `history` lists the kept reads and writes, newest first; `history show N`
// prints entry N of that list as channel-set text.
struct HistoryCommand {
  CLI::App* list = nullptr;
  CLI::App* show = nullptr;
  int entry = 0;
  bool Parsed() const { return list->parsed(); }
};
void AddHistoryCommand(CLI::App& app, HistoryCommand& command);
bool RunHistory(const HistoryCommand& command, const BoardSession& session, CliOutput& out);

}  // namespace vodaraded
