#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/HistoryStore.h"

namespace vodaraded {

// The history as the program kept it before the database: a folder of
// channel-set files listed by index.json, read to be brought over.
struct OldHistory {
  enum class Status {
    kNone,        // no index there
    kRead,        // `entries` hold what it lists
    kUnreadable,  // the index is there but could not be read: try again another time
    kRefused,     // the index is a symbolic link or not a regular file
    kDamaged,     // the index is no index this program wrote
    kFailed,      // an entry file could not be read for a reason that may pass: try again another time
  };
  Status status = Status::kNone;
  std::vector<HistoryRecord> entries;  // oldest first, without ids
  // Listed entries whose files are missing, refused or hold no channel set.
  std::size_t skipped = 0;
  // The index file itself (device, inode, size, modification time), which
  // a rename keeps: an index once brought over is known again by it.
  std::string identity;
  std::error_code error;
  std::filesystem::path subject;  // the index, or the entry file that failed
};

inline constexpr const char* kOldHistoryFolderName = "history";

// Reads <folder>/index.json and the entry files it lists. Only files of
// that folder itself with an entry file's name are read, never through a
// symbolic link; a write that stopped part-way knows only the registers
// that went out.
OldHistory ReadOldHistory(const std::filesystem::path& folder);

}  // namespace vodaraded
