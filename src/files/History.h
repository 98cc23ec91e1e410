#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/HistoryIndex.h"
#include "registers/Comparison.h"
#include "registers/ErrorSink.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

// The board's configurations as the tools met them: every complete read,
// the read before each write, and every write with how it was verified.
// Each entry is a channel-set file in one folder, listed by an index
// (index.json) that the window and the command-line tool share.
inline constexpr std::size_t kHistoryLimit = 1000;

class History {
 public:
  // Keeps at most `limit` entries in `folder`; older ones are deleted.
  explicit History(std::filesystem::path folder, std::size_t limit = kHistoryLimit);

  // $XDG_DATA_HOME/vodaraded/history, else ~/.local/share/vodaraded/history;
  // empty when the environment names neither.
  static std::filesystem::path DefaultFolder();
  const std::filesystem::path& Folder() const { return folder_; }

  // Keeps the table's registers as a new entry. A failure is reported
  // through the sink the first time only: the history must never get in
  // the way of the board's work.
  bool Record(HistoryKind kind, const RegisterTable& table, const HistoryDetails& details, ErrorSink& errors);
  // Keeps a write: the board before it, when that read was whole, as
  // "before write"; then, once anything went out, the write. A write that
  // stopped part-way is kept as the board holds it as far as known: the
  // registers that went out, and for the others the board as read before
  // (else what was last sent).
  void RecordWrite(const WriteRecord& record, ErrorSink& errors);

  // Newest first. No folder or index yet is an empty history; an unreadable
  // or damaged index is reported.
  std::vector<HistoryEntry> Entries(ErrorSink& errors) const;

  // The entry's registers; a file that cannot be read, or does not set
  // every register, is reported and gives nothing.
  std::optional<RegisterTable> Table(const HistoryEntry& entry, ErrorSink& errors) const;

 private:
  bool Fail(ErrorSink& errors, const std::string& detail);

  std::filesystem::path folder_;
  std::size_t limit_;
  bool reported_ = false;
};

}  // namespace vodaraded
