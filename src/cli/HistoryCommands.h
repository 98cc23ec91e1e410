#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/CliOutput.h"
#include "session/BoardSession.h"

namespace vodaraded {

// `history` and its commands. An entry is named by its number in the list,
// 1 the newest.
class HistoryCommands {
 public:
  // Adds `history` to the app; `json` is the program's --json.
  HistoryCommands(CLI::App& app, const bool& json);

  bool Parsed() const { return list_->parsed(); }
  // The command prints a result on standard output.
  bool PrintsResult() const { return !note_->parsed() && !prune_->parsed() && !export_->parsed(); }
  // The exit status.
  int Run(BoardSession& session, CliOutput& out);

 private:
  int List(BoardSession& session, CliOutput& out);
  int Show(BoardSession& session, CliOutput& out);
  int Export(BoardSession& session, CliOutput& out);
  int Note(BoardSession& session, CliOutput& out);
  int Diff(BoardSession& session, CliOutput& out);
  int Story(BoardSession& session, CliOutput& out);
  int Prune(BoardSession& session, CliOutput& out);

  const bool& json_;
  CLI::App *list_, *show_, *export_, *note_, *diff_, *register_, *prune_;
  std::string grep_, kind_, exportFile_, noteText_;
  int entry_ = 0, other_ = 0, registerNumber_ = 0;
  std::size_t keep_ = 0;
};

}  // namespace vodaraded
