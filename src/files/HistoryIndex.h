#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/HistoryCommon.h"
#include "registers/Comparison.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

// The history as a folder of channel-set files listed by an index
// (index.json), as the program kept it before the database.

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
  std::string ShownTime() const { return ShownHistoryTime(time); }
};

inline constexpr const char* kHistoryIndexName = "index.json";
// A thousand entries take some 200 KiB.
inline constexpr std::size_t kMaxHistoryIndexSize = 64 << 20;

struct ParsedHistoryIndex {
  std::vector<HistoryEntry> entries;  // oldest first
  std::error_code error;              // HistoryError::kIndexDamaged: no index as this program writes one
  std::string reason;                 // what was wrong, for the detail of a message
};

// Parses the index as the program wrote it; anything else is damage and
// gives no entries.
ParsedHistoryIndex ParseHistoryIndex(std::string_view text);
// The index's text for the entries, oldest first.
std::string FormatHistoryIndex(const std::vector<HistoryEntry>& entries);

// An entry file's name as the program made them: the time in UTC, the
// kind, and a number when two fell in one millisecond,
// "20240501-120307-250-before-write.ivk", "20240501-120307-250-write-2.ivk".
bool IsHistoryEntryFileName(std::string_view name);
// That name without ".ivk" and the number.
std::string HistoryEntryFileStem(std::chrono::system_clock::time_point when, HistoryKind kind);

}  // namespace vodaraded
