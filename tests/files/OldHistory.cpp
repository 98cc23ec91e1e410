/*
 * Writes and reads a history folder of channel-set files and their index. RecordWrite turns one
 * board write into at most two Record calls. Record rereads the index, appends its entry and
 * rewrites the whole, which keeps the oldest first.
 */
#include "OldHistory.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "files/ChannelSetFile.h"
#include "files/FileAccess.h"

namespace vodaraded::test {

namespace fs = std::filesystem;

std::vector<HistoryEntry> OldHistory::Entries() const {
  std::ifstream in(folder_ / kHistoryIndexName);
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  return ParseHistoryIndex(text.str()).entries;
}

bool OldHistory::Record(HistoryKind kind, const RegisterTable& table, const HistoryDetails& details) {
  std::error_code error;
  fs::create_directories(folder_, error);
  std::vector<HistoryEntry> entries = Entries();
  const auto now = std::chrono::system_clock::now();
  HistoryEntry entry;
  entry.time = HistoryTime(now);
  entry.kind = kind;
  entry.details = details;
  const std::string stem = HistoryEntryFileStem(now, kind);
  entry.file = stem + ".ivk";
  // A taken name gets a number from 2 on: stem.ivk, then stem-2.ivk, stem-3.ivk.
  for (int n = 2; fs::exists(folder_ / entry.file, error); ++n) entry.file = stem + "-" + std::to_string(n) + ".ivk";
  // The file goes before the index, so a failure here leaves no entry pointing at a missing file.
  if (WriteFileAtomically(folder_ / entry.file, FormatChannelSet(table))) return false;
  entries.push_back(entry);
  return !WriteFileAtomically(folder_ / kHistoryIndexName, FormatHistoryIndex(entries));
}

void OldHistory::RecordWrite(const Write& write) {
  if (write.before) Record(HistoryKind::kBeforeWrite, *write.before, {write.port, 1, {}});
  if (write.registersWritten <= 0) return;
  RegisterTable board = write.sent;
  // With registersWritten at 20, registers 21 to 27 come from before.
  if (write.before)
    for (int n = write.registersWritten + 1; n <= kRegisterCount; ++n) board.Set(n, write.before->Get(n));
  Record(HistoryKind::kWrite, board, {write.port, write.parameterSet, write.verification, write.registersWritten});
}

}  // namespace vodaraded::test
