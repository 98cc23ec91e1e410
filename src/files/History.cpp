/*
 * Keeps past register tables as files in one folder, with an index that lists them oldest first.
 * Record does the storing: holding a lock on the folder, it reads the index, writes the table to a
 * new file, replaces the index, and last deletes the files of entries the limit pushed out.
 * RecordWrite turns one board write into up to two Record calls. Entries and Table read back
 * without taking the lock. Recording failures go through Fail, whose flag lasts as long as the
 * object.
 */
#include "files/History.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "files/ChannelSetFile.h"
#include "files/FileAccess.h"

namespace vodaraded {

namespace fs = std::filesystem;

namespace {

// The lock has a file of its own because Record may rename index.json while holding it; a lock on
// the index would move away with the renamed file.
constexpr const char* kLockName = ".lock";

struct Index {
  std::vector<HistoryEntry> entries;  // oldest first
  std::string problem;                // why the index could not be used; empty when it could
};

// A missing index is a normal start and leaves `problem` empty. Other failures give no entries and
// a text, on which Record moves the file aside and Entries shows a message.
Index ReadIndex(const fs::path& folder) {
  const fs::path path = folder / kHistoryIndexName;
  TextRead read = ReadFileText(path, kMaxHistoryIndexSize);
  if (!read.opened && read.error == std::errc::no_such_file_or_directory) return {};
  if (read.error) return {{}, FailureDetail(path.string(), read.error)};
  ParsedHistoryIndex parsed = ParseHistoryIndex(read.text);
  if (parsed.error) return {{}, path.string() + ": not a history index (" + parsed.reason + ")"};
  return {std::move(parsed.entries), {}};
}

// Several processes may record at once: the window and the command-line
// tool. The index is read, extended and replaced under this lock.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder) : fd_(::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    // Closing the descriptor releases the flock. The .lock file itself stays, so that later
    // processes lock the same file.
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

// A limit of 0 becomes 1; otherwise Record would prune the very entry it had just added.
History::History(fs::path folder, std::size_t limit) : folder_(std::move(folder)), limit_(std::max<std::size_t>(limit, 1)) {}

fs::path History::DefaultFolder() {
  const fs::path data = HistoryDataFolder();
  return data.empty() ? data : data / "history";
}

// Returns false so that Record can return its result directly. A later success does not clear
// `reported_`.
bool History::Fail(ErrorSink& errors, const std::string& detail) {
  if (!reported_) errors.ShowError("historique impossible a garder", "Erreur", detail);
  reported_ = true;
  return false;
}

bool History::Record(HistoryKind kind, const RegisterTable& table, const HistoryDetails& details, ErrorSink& errors) {
  if (folder_.empty()) return Fail(errors, "neither XDG_DATA_HOME nor HOME names a folder for the history");
  std::error_code error;
  // The folder must exist before the lock is taken, since the lock file is created inside it.
  fs::create_directories(folder_, error);
  if (error) return Fail(errors, FailureDetail(folder_.string(), error));
  FolderLock lock(folder_);
  if (!lock.Held()) return Fail(errors, FailureDetail((folder_ / kLockName).string(), {errno, std::system_category()}));

  Index index = ReadIndex(folder_);
  if (!index.problem.empty()) {
    // A damaged index is kept aside for a look and a new one begun, so the
    // history goes on.
    Fail(errors, index.problem);
    fs::rename(folder_ / kHistoryIndexName, folder_ / (std::string(kHistoryIndexName) + ".damaged"), error);
  }

  const auto now = std::chrono::system_clock::now();
  HistoryEntry entry;
  entry.time = HistoryTime(now);
  entry.kind = kind;
  entry.details = details;
  // Named by the time in UTC, so the names sort as the entries were made.
  const std::string stem = HistoryEntryFileStem(now, kind);
  entry.file = stem + ".ivk";
  // A second read within the same millisecond gets "-read-2.ivk", a third "-read-3.ivk". The lock
  // keeps another recording process from taking the name between this test and the write.
  for (int n = 2; fs::exists(folder_ / entry.file, error); ++n) entry.file = stem + "-" + std::to_string(n) + ".ivk";

  // The entry's file is written before the index names it, so a stop in between leaves an unlisted
  // file, not a listed one that is missing.
  if (auto failed = WriteFileAtomically(folder_ / entry.file, FormatChannelSet(table)))
    return Fail(errors, FailureDetail((folder_ / entry.file).string(), failed));
  index.entries.push_back(entry);
  // With a limit of 1000 and 1000 entries already listed, the new one makes 1001 and the excess is
  // 1, taken from the old end. It is larger when the folder was filled under a higher limit.
  const std::size_t excess = index.entries.size() > limit_ ? index.entries.size() - limit_ : 0;
  std::vector<HistoryEntry> pruned(index.entries.begin(), index.entries.begin() + static_cast<std::ptrdiff_t>(excess));
  index.entries.erase(index.entries.begin(), index.entries.begin() + static_cast<std::ptrdiff_t>(excess));

  if (auto failed = WriteFileAtomically(folder_ / kHistoryIndexName, FormatHistoryIndex(index.entries))) {
    // The old index still stands, and the pruned files have not been touched yet; removing the new
    // file brings the folder back in line with it.
    fs::remove(folder_ / entry.file, error);
    return Fail(errors, FailureDetail((folder_ / kHistoryIndexName).string(), failed));
  }
  // Deleted only once the new index no longer lists them.
  for (const auto& old : pruned) fs::remove(folder_ / old.file, error);
  return true;
}

void History::RecordWrite(const WriteRecord& record, ErrorSink& errors) {
  // The result is not looked at: a failure here does not keep the write itself from being recorded
  // below.
  if (record.before) Record(HistoryKind::kBeforeWrite, *record.before, {record.port, record.beforeParameterSet, {}}, errors);
  if (record.registersWritten <= 0) return;
  RegisterTable board = record.sent;
  // With 10 registers written, 1 to 10 keep the values sent and 11 onwards take those read before.
  if (record.before)
    for (int n = record.registersWritten + 1; n <= kRegisterCount; ++n) board.Set(n, record.before->Get(n));
  Record(HistoryKind::kWrite, board, {record.port, record.parameterSet, record.verification, record.registersWritten},
         errors);
}

std::vector<HistoryEntry> History::Entries(ErrorSink& errors) const {
  if (folder_.empty()) return {};
  Index index = ReadIndex(folder_);
  // Shown directly rather than through Fail, so each call reports the problem; the list returned
  // is then empty.
  if (!index.problem.empty()) errors.ShowError("historique illisible", "Erreur", index.problem);
  std::reverse(index.entries.begin(), index.entries.end());
  return index.entries;
}

std::optional<RegisterTable> History::Table(const HistoryEntry& entry, ErrorSink& errors) const {
  RegisterTable table;
  const fs::path path = folder_ / entry.file;
  auto loaded = LoadChannelSet(path, table, errors);
  if (loaded.Loaded() && loaded.Missing().empty()) return table;
  // LoadChannelSet has the sink for its own failures, so a message is added here only when the
  // file loaded but left registers unset.
  if (loaded.status != LoadResult::Status::kFailed)
    errors.ShowError("fichier ivk invalide", "Erreur", path.string() + ": not every register is in it");
  return std::nullopt;
}

}  // namespace vodaraded
