#include "cli/HistoryCommands.h"

#include "cli/CliWords.h"
#include "files/ChannelSetFile.h"
#include "files/StandardStreams.h"

namespace vodaraded {

void AddHistoryCommand(CLI::App& app, HistoryCommand& command) {
  command.list = app.add_subcommand("history", "list the kept reads and writes, newest first");
  command.show = command.list->add_subcommand("show", "print entry N of the list as channel-set text");
  command.show->add_option("N", command.entry, "1 is the newest")->required()->check(CLI::PositiveNumber);
}

bool RunHistory(const HistoryCommand& command, const BoardSession& session, CliOutput& out) {
  std::optional<HistoryTrouble> trouble;
  const auto rows = session.HistoryRows(trouble);
  if (trouble) out.Fail("cannot read the history: " + trouble->subject);
  if (command.show->parsed()) {
    if (static_cast<std::size_t>(command.entry) > rows.size()) {
      out.Fail("there is no entry " + std::to_string(command.entry) + "; the history holds " + std::to_string(rows.size()));
      return false;
    }
    auto table = session.HistoryTable(rows[static_cast<std::size_t>(command.entry - 1)].entry, trouble);
    if (!table) {
      if (trouble) out.Fail("cannot read the history: " + trouble->subject);
      return false;
    }
    return out.Print(FormatChannelSet(*table));
  }
  std::string listing;
  int number = 0;
  for (const auto& row : rows) {
    const HistoryEntry& entry = row.entry;
    std::string line = std::to_string(++number) + "\t" + VisibleText(entry.ShownTime()) + "\t" +
                       HistoryKindName(entry.kind) + "\t" + VisibleText(entry.details.port) + "\tparameter set " +
                       std::to_string(entry.details.parameterSet);
    if (entry.kind == HistoryKind::kWrite) {
      const Verification& verification = entry.details.verification;
      line += "\t" + cli::OutcomeName(verification.outcome);
      std::vector<int> numbers;
      for (const auto& mismatch : verification.mismatches) numbers.push_back(mismatch.number);
      if (!numbers.empty()) line += ": registers " + cli::RegisterList(numbers);
      if (entry.details.registersWritten < kRegisterCount)
        line += ", " + cli::RegisterCount(entry.details.registersWritten) + " written";
    }
    listing += line + "\n";
  }
  return out.Print(listing);
}

}  // namespace vodaraded
