#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliContext.h"
#include "cli/HistoryCommands.h"

namespace vodaraded {

// The checks around `write`: a read of the board before it, kept in the
// history, and a read-back after it. Both are on unless switched off.
struct WriteChecks {
  bool noBackup = false;
  bool noVerify = false;
  bool verify = false;  // the default now; the flag is still taken
  bool all = false;     // send every register, also those the board holds already
  std::vector<int> only;  // send just these registers
};

// vodaraded-cli's command line: the CLI11 app with its commands and
// options, and the values they are bound to. One parses one command line.
class CliCommandLine {
 public:
  CliCommandLine();
  CliCommandLine(const CliCommandLine&) = delete;
  CliCommandLine& operator=(const CliCommandLine&) = delete;

  // The whole definition, for the options that write its documents.
  CLI::App& App() { return app_; }

  // Parses the command line and runs its command in the context. Returns
  // the exit status: 0 success, 1 failure, 2 usage error; diff answers 0
  // same, 1 differ, 2 trouble, as diff(1) does.
  int Run(int argc, const char* const* argv, CliContext& context);

 private:
  int RunParsed(CliContext& context);

  CLI::App app_;
  std::string port_;
  bool simulate_ = false, json_ = false, partial_ = false;
  std::string readFile_, writeFile_, diffA_, diffB_, note_;
  WriteChecks checks_;
  CLI::App *read_, *write_, *info_, *diff_, *ports_;
  std::optional<HistoryCommands> history_;  // added last, so it is listed last
};

// One run of vodaraded-cli on a command line of its own.
int RunCommandLine(int argc, const char* const* argv, CliContext& context);

}  // namespace vodaraded
