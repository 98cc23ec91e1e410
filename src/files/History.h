#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "registers/Comparison.h"
#include "registers/ErrorSink.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

// The board's configurations as the tools met them: every complete read,
// the read before each write, and every write with how it was verified.
// Each entry is a channel-set file in one folder, listed by an index
// (index.json) that the window and the command-line tool share.
enum class HistoryKind { kRead, kBeforeWrite, kWrite };

// "read", "before write", "write"
const char* HistoryKindName(HistoryKind kind);
// "not checked", "verified", "differs", "unreadable", "interrupted"
const char* OutcomeName(Verification::Outcome outcome);

struct HistoryDetails {
  std::string port;
  int parameterSet = 1;
  Verification verification;  // kept for writes only
  // For writes: how many registers went out, from register 1 on; fewer
  // than all when the write stopped part-way.
  int registersWritten = kRegisterCount;
};


struct HistoryEntry {
  std::string time;  // local time with its offset, "2024-05-01T14:03:07.250+02:00"
  HistoryKind kind = HistoryKind::kRead;
  HistoryDetails details;
  std::string file;  // the channel-set file's name in the folder

  // "2024-05-01 14:03:07"
  std::string ShownTime() const;
};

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
