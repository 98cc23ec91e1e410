#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/HistoryCommon.h"
#include "registers/Comparison.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

// A note is the user's own text: any UTF-8 up to this many bytes.
inline constexpr std::size_t kMaxNoteBytes = 4096;

// One configuration of the board as the tools met it.
struct HistoryRecord {
  std::int64_t id = 0;  // given by the store; a later entry has a greater id
  std::string time;     // local time with its offset, "2024-05-01T14:03:07.250+02:00"
  HistoryKind kind = HistoryKind::kRead;
  std::string port;
  int parameterSet = 1;
  // Registers 1..27; one the entry does not know comes back as 0.
  RegisterTable registers;
  // The registers whose values the entry holds: all, but for a write
  // stopped part-way with no read before it only those that went out.
  RegisterMask known = AllRegisters();
  // Writes only: how the read-back came out, how many "M" commands went
  // out and which registers they set.
  Verification verification;
  int commandsSent = 0;
  RegisterMask sent;
  std::string note;

  bool Complete() const { return known == AllRegisters(); }
  bool operator==(const HistoryRecord&) const = default;
};

// What an operation came to: no error, or the error and the file it
// concerns (the database, one of its -wal and -shm files, the old index).
struct HistoryResult {
  std::error_code error;
  std::filesystem::path subject;
  explicit operator bool() const { return !error; }
};

struct HistoryFilter {
  // Matches the note, the kind's name or the port, ignoring the case of
  // ASCII letters; empty matches every entry.
  std::string text;
  std::optional<HistoryKind> kind;
  std::size_t limit = SIZE_MAX;
  std::size_t offset = 0;  // entries left out from the newest on
  // Only entries with ids up to this one: a list read a page at a time then
  // stays as it began, whatever is recorded meanwhile.
  std::int64_t upTo = INT64_MAX;
  // The kinds whose names, in the words a face shows them, hold `text`:
  // given, they match in place of the kind's stored name.
  std::optional<std::vector<HistoryKind>> textKinds;
};

struct HistoryList : HistoryResult {
  std::vector<HistoryRecord> entries;  // newest first
};

struct HistoryCount : HistoryResult {
  std::size_t count = 0;
};

struct HistoryFound : HistoryResult {
  std::optional<HistoryRecord> entry;  // none with HistoryError::kNoSuchEntry
};

struct HistoryPruned : HistoryResult {
  std::size_t removed = 0;
};

// One point of a register's story: an entry that knows the register.
struct RegisterStoryPoint {
  std::int64_t id = 0;
  std::string time;
  HistoryKind kind = HistoryKind::kRead;
  int value = 0;
  Verification::Outcome outcome = Verification::Outcome::kNotChecked;  // writes only
  std::optional<int> boardHeld;  // a write this register did not take: what the board held instead
  std::string note;
};

struct RegisterStory : HistoryResult {
  std::vector<RegisterStoryPoint> points;  // oldest first
};

// What happened of its own accord when the store was first used, for the
// caller to tell once.
struct HistoryNotice {
  enum class What {
    kImported,          // the old history came over; `entries` and `skipped` say how much
    kImportFailed,      // it could not be brought over now (`error`); it is tried again next time
    kIndexUnreadable,   // the old index could not be read (`error`), and is left as it is
    kIndexRefused,      // the old index is a symbolic link or not a regular file: left alone
    kIndexDamaged,      // the old index is damaged: set aside as `keptAs`
    kDatabaseSetAside,  // the database was damaged: set aside as `keptAs`, a new one begun
  };
  What what;
  std::filesystem::path subject;
  std::filesystem::path keptAs;
  std::error_code error;
  std::size_t entries = 0;
  std::size_t skipped = 0;  // listed entries whose files were missing, refused or no channel set
};

// The history in one SQLite database, <folder>/history.sqlite (with its
// -wal and -shm beside it), that the window and any number of command-line
// runs share. An entry is on disk when Record returns, so it outlives the
// program killed and the power lost right after. The database is opened on
// first use, not before; an old history found in <folder>/history is then
// brought over once.
// Every call may come from any thread; they are served one at a time.
// Nothing here throws or stops: a failure is a result.
class HistoryStore {
 public:
  static constexpr std::chrono::milliseconds kBusyTimeout{5000};

  explicit HistoryStore(std::filesystem::path folder, std::chrono::milliseconds busyTimeout = kBusyTimeout);
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  // HistoryDataFolder(): $XDG_DATA_HOME/vodaraded, else
  // ~/.local/share/vodaraded; empty when the environment names neither.
  static std::filesystem::path DefaultFolder();
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path DatabasePath() const;

  // Keeps the entry and gives it its id, and its time unless it has one;
  // a refused entry keeps id 0.
  HistoryResult Record(HistoryRecord& entry);
  // Keeps all of them or none, in one transaction.
  HistoryResult RecordAll(std::vector<HistoryRecord>& entries);

  HistoryList List(const HistoryFilter& filter = {});
  // How many entries the filter matches, whatever its limit and offset.
  HistoryCount Count(const HistoryFilter& filter = {});
  HistoryFound Find(std::int64_t id);
  HistoryResult SetNote(std::int64_t id, std::string_view note);
  // Keeps the newest `keep` entries.
  HistoryPruned Prune(std::size_t keep);
  // Register 1..27 across the entries that know it, oldest first.
  RegisterStory StoryOf(int registerNumber);
  // The same for several registers, in one pass over the history.
  std::vector<RegisterStory> StoriesOf(const std::vector<int>& registerNumbers);

  // The notices gathered since the last call.
  std::vector<HistoryNotice> TakeNotices();

  // An error for a note the store would refuse.
  static std::error_code CheckNote(std::string_view note);

 private:
  class Connection;
  HistoryResult Ready();
  HistoryResult Create(const std::filesystem::path& real);
  int BusyMilliseconds() const;
  template <typename Work>
  HistoryResult Run(Work&& work);
  HistoryResult SetAside();
  HistoryResult Failure(int rc);
  void ImportOldHistory();

  std::filesystem::path folder_;
  std::chrono::milliseconds busyTimeout_;
  std::mutex mutex_;
  std::unique_ptr<Connection> connection_;
  std::vector<HistoryNotice> notices_;
};

}  // namespace vodaraded
