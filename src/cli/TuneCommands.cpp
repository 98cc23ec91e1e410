/*
 * Puts the write, read and history commands between the parsed command line and the board. The Add
 * functions tie options to fields of a struct that has to outlive the parse; the Run functions
 * then act on that struct. A write goes through CheckedWrite, is recorded in the history whatever
 * its outcome, and only then is judged and reported. Errors go out through CliOutput and the bool
 * result tells success from failure.
 */
#include "cli/TuneCommands.h"

#include "files/ChannelSetFile.h"
#include "files/StandardStreams.h"
#include "link/CheckedWrite.h"

namespace vodaraded {

namespace {

using Outcome = Verification::Outcome;

}  // namespace

void AddWriteChecks(CLI::App& write, WriteChecks& checks) {
  // The flags are stored as negatives, so a WriteChecks nobody touched asks for both the backup
  // and the read-back.
  write.add_flag("--no-backup", checks.noBackup, "do not read the board into the history before writing");
  auto* noVerify = write.add_flag("--no-verify", checks.noVerify, "do not read the board back after writing");
  // Giving --verify and --no-verify together is refused by the parser, so RunCheckedWrite needs to
  // look at noVerify only.
  write.add_flag("--verify", checks.verify, "read the board back and list registers that differ (the default)")
      ->excludes(noVerify);
}

bool RunCheckedWrite(SerialLink& link, const RegisterTable& table, const WriteChecks& checks, History& history,
                     CliOutput& out, std::stop_token stop) {
  // Only the working table comes from the caller; the rest of the set keeps what ApplyDefaults
  // gave it.
  RegisterSet registers;
  registers.ApplyDefaults();
  registers.working = table;
  const auto result = CheckedWrite(link, registers, {!checks.noBackup, !checks.noVerify}, {}, std::move(stop));
  // Recorded before the first return, so that stopped and unverified writes reach the history as
  // well.
  history.RecordWrite(result.Record(registers, link.Device()), out);
  // A short backup is reported but does not make the command fail. A failed send or a stop request
  // is kept out of this message.
  if (const auto& backup = result.backup; backup && !backup->Complete() && !backup->read.sendFailed &&
                                          !backup->read.cancelled) {
    out.Fail("the read before the write was incomplete (" + RegisterCount(backup->read.registersReceived) + "); wrote all the same");
  }
  if (!result.write.complete) {
    out.Fail(std::string(result.Cancelled() ? "interrupted; " : "") + "the write stopped after " +
             RegisterCount(result.write.registersWritten));
    return false;
  }
  const Verification& verification = result.verification;
  // The write is complete from here on, so a stop can only have cost the read-back.
  if (result.Cancelled()) {
    out.Fail("interrupted; the write went out whole (" + RegisterCount(kRegisterCount) + ") but was not read back");
    return false;
  }
  if (verification.outcome == Outcome::kUnreadable) {
    out.Fail("the board could not be read back (" + RegisterCount(result.readBack->read.registersReceived) + "); the write is not verified");
    return false;
  }
  std::string listing;
  for (const auto& mismatch : verification.mismatches) listing += DescribeMismatch(mismatch) + "\n";
  if (!listing.empty() && !out.Print(listing)) return false;
  if (verification.outcome == Outcome::kDiffers)
    out.Fail("the board differs from the file in " + std::to_string(verification.mismatches.size()) + " registers");
  // An outcome that is neither kUnreadable nor kDiffers counts as success.
  return verification.outcome != Outcome::kDiffers;
}

void KeepRead(const SerialLink& link, const RegisterSet& registers, History& history, CliOutput& out) {
  // Keeps the received table, not the working one. Completeness is not tested here; the caller has
  // to see to it.
  history.Record(HistoryKind::kRead, registers.receive, {link.Device(), registers.parameterSet, {}}, out);
}

void AddHistoryCommand(CLI::App& app, HistoryCommand& command) {
  command.list = app.add_subcommand("history", "list the kept reads and writes, newest first");
  command.show = command.list->add_subcommand("show", "print entry N of the list as channel-set text");
  // The positive check keeps N at 1 or more, which RunHistory relies on when it subtracts 1 for
  // the index.
  command.show->add_option("N", command.entry, "1 is the newest")->required()->check(CLI::PositiveNumber);
}

bool RunHistory(const HistoryCommand& command, const History& history, CliOutput& out) {
  const auto entries = history.Entries(out);
  if (command.show->parsed()) {
    // With three entries, N = 3 reads index 2 and N = 4 is refused; an empty history refuses every
    // N.
    if (static_cast<std::size_t>(command.entry) > entries.size()) {
      out.Fail("there is no entry " + std::to_string(command.entry) + "; the history holds " + std::to_string(entries.size()));
      return false;
    }
    auto table = history.Table(entries[static_cast<std::size_t>(command.entry - 1)], out);
    if (!table) return false;
    return out.Print(FormatChannelSet(*table));
  }
  std::string listing;
  int number = 0;
  for (const auto& entry : entries) {
    std::string line = std::to_string(++number) + "\t" + VisibleText(entry.ShownTime()) + "\t" + HistoryKindName(entry.kind) + "\t" +
                       VisibleText(entry.details.port) + "\tparameter set " + std::to_string(entry.details.parameterSet);
    // Only writes carry a verification and a count of registers written; the count is shown just
    // when it falls short of the whole table.
    if (entry.kind == HistoryKind::kWrite) {
      const Verification& verification = entry.details.verification;
      line += std::string("\t") + OutcomeName(verification.outcome);
      std::vector<int> numbers;
      for (const auto& mismatch : verification.mismatches) numbers.push_back(mismatch.number);
      if (!numbers.empty()) line += ": registers " + RegisterList(numbers);
      if (entry.details.registersWritten < kRegisterCount) line += ", " + RegisterCount(entry.details.registersWritten) + " written";
    }
    listing += line + "\n";
  }
  return out.Print(listing);
}

}  // namespace vodaraded
