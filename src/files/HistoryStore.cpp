#include "files/HistoryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8/core.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "files/FileAccess.h"
#include "files/HistoryImport.h"
#include "files/HistoryIndex.h"
#include "files/Sqlite.h"
#include "files/FileAccess.h"

namespace vodaraded {

namespace fs = std::filesystem;
using Outcome = Verification::Outcome;

namespace {

constexpr const char* kDatabaseName = "history.sqlite";
// Beside the database, SQLite's own files: the write-ahead log, the
// shared-memory index, and the journal of a change of journal mode.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Each step brings the schema from the version of its place to the next;
// a version once released keeps its step, and a new version adds one.
constexpr const char* kMigrations[] = {
    R"(CREATE TABLE entry (
  id INTEGER PRIMARY KEY AUTOINCREMENT,  -- the entries' order; never used twice
  time TEXT NOT NULL,                    -- local time with milliseconds and offset
  kind TEXT NOT NULL CHECK (kind IN ('read', 'before write', 'write')),
  port TEXT NOT NULL,
  parameter_set INTEGER NOT NULL,
  r1 INTEGER, r2 INTEGER, r3 INTEGER, r4 INTEGER, r5 INTEGER, r6 INTEGER, r7 INTEGER, r8 INTEGER, r9 INTEGER,
  r10 INTEGER, r11 INTEGER, r12 INTEGER, r13 INTEGER, r14 INTEGER, r15 INTEGER, r16 INTEGER, r17 INTEGER,
  r18 INTEGER, r19 INTEGER, r20 INTEGER, r21 INTEGER, r22 INTEGER, r23 INTEGER, r24 INTEGER, r25 INTEGER,
  r26 INTEGER, r27 INTEGER,              -- NULL: a register the entry does not know
  outcome TEXT CHECK (outcome IN ('not checked', 'verified', 'differs', 'unreadable', 'interrupted')),
  commands_sent INTEGER,                 -- writes: the "M" commands that went out
  registers_sent INTEGER,                -- writes: the registers they set, bit n for register n
  note TEXT NOT NULL DEFAULT ''
);
-- Writes: the registers that read back other than sent.
CREATE TABLE mismatch (
  entry INTEGER NOT NULL,
  register INTEGER NOT NULL,
  sent INTEGER NOT NULL,
  board INTEGER NOT NULL,
  PRIMARY KEY (entry, register)
) WITHOUT ROWID;
-- Old histories brought over, known by their index file.
CREATE TABLE imported_index (
  identity TEXT PRIMARY KEY,
  entries INTEGER NOT NULL
);)",
};
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

// Columns in the order RecordFrom reads them.
std::string EntryColumns() {
  std::string columns = "id, time, kind, port, parameter_set";
  for (int n = 1; n <= kRegisterCount; ++n) columns += ", r" + std::to_string(n);
  return columns + ", outcome, commands_sent, registers_sent, note";
}
constexpr int kFirstRegisterColumn = 5;
constexpr int kOutcomeColumn = kFirstRegisterColumn + kRegisterCount;

std::string InsertSql() {
  std::string columns = EntryColumns().substr(4), values = "?";
  for (int p = 2; p <= kOutcomeColumn + 3; ++p) values += ", ?";
  return "INSERT INTO entry (" + columns + ") VALUES (" + values + ")";
}

class SqliteCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "sqlite"; }
  std::string message(int value) const override { return sqlite3_errstr(value); }
};

const std::error_category& SqliteCategory() {
  static const SqliteCategoryImpl category;
  return category;
}

bool IsDamage(int rc) { return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB; }

std::error_code ErrorOf(sqlite3* db, int rc) {
  int systemError = db ? sqlite3_system_errno(db) : 0;
  if (systemError == 0) systemError = sqlite::LastSystemError();
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return HistoryError::kBusy;
    case SQLITE_READONLY: return HistoryError::kReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return HistoryError::kDamaged;
    case SQLITE_FULL: return SystemError(ENOSPC);
    case SQLITE_NOMEM: return std::make_error_code(std::errc::not_enough_memory);
    case SQLITE_CANTOPEN:
      if (rc == SQLITE_CANTOPEN_SYMLINK || systemError == ELOOP) return HistoryError::kPlantedLink;
      [[fallthrough]];
    case SQLITE_IOERR:
    case SQLITE_PERM:
      // The system's reason says most: a file too large for the limit, no
      // permission, an I/O error.
      if (systemError != 0) return SystemError(systemError);
      break;
    default: break;
  }
  return {rc, SqliteCategory()};
}

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
// WAL, kept in the file: readers and one writer at a time never wait for
// each other. synchronous=FULL: each commit is on disk when it returns, not
// only once the next checkpoint comes.
constexpr const char* kConnectionPragmas =
    "PRAGMA synchronous = FULL; PRAGMA trusted_schema = OFF; PRAGMA journal_mode = WAL";

// Brings the schema from `version` to the newest, inside the caller's
// transaction.
int Migrate(sqlite::Database& db, int version) {
  int rc = SQLITE_OK;
  for (int v = version; rc == SQLITE_OK && v >= 0 && v < kSchemaVersion; ++v) rc = db.Execute(kMigrations[v]);
  const std::string setVersion = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
  return rc == SQLITE_OK ? db.Execute(setVersion.c_str()) : rc;
}

void SyncFolder(const fs::path& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// Creates what is missing of the folder, private to the user.
std::error_code MakeFolder(const fs::path& folder) {
  fs::path partial;
  for (const auto& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return SystemError(errno);
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return SystemError(errno);
  return S_ISDIR(info.st_mode) ? std::error_code{} : SystemError(ENOTDIR);
}

// Renames the file unless `to` names one already (EEXIST).
std::error_code RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL) return SystemError(errno);
  // A file system without that rename: a second link, then the first one gone.
  if (::link(from.c_str(), to.c_str()) != 0) return SystemError(errno);
  return ::unlink(from.c_str()) == 0 ? std::error_code{} : SystemError(errno);
}

// Gives the file a new name, `path` + `suffix`, else with "-2", "-3"...
// after it: never one that names a file already.
std::error_code RenameAside(const fs::path& path, const std::string& suffix, fs::path& keptAs) {
  for (int n = 1; n < 10000; ++n) {
    keptAs = path.string() + suffix + (n == 1 ? "" : "-" + std::to_string(n));
    auto error = RenameWithoutReplacing(path, keptAs);
    if (error != std::errc::file_exists) return error;
  }
  return SystemError(EEXIST);
}

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::int64_t MaskValue(const RegisterMask& mask) { return static_cast<std::int64_t>(mask.to_ulong()); }
RegisterMask MaskFrom(std::int64_t value) {
  return RegisterMask(static_cast<unsigned long>(value) & AllRegisters().to_ulong());
}

HistoryRecord RecordFrom(const sqlite::Statement& row) {
  HistoryRecord entry;
  entry.id = row.Integer(0);
  entry.time = row.Text(1);
  // The schema admits only these names.
  entry.kind = HistoryKindNamed(row.Text(2)).value_or(HistoryKind::kRead);
  entry.port = row.Text(3);
  entry.parameterSet = static_cast<int>(row.Integer(4));
  entry.known.reset();
  for (int n = 1; n <= kRegisterCount; ++n) {
    const int column = kFirstRegisterColumn + n - 1;
    if (row.IsNull(column)) continue;
    entry.registers.Set(n, row.Integer(column));
    entry.known.set(static_cast<std::size_t>(n));
  }
  if (!row.IsNull(kOutcomeColumn))
    entry.verification.outcome = OutcomeNamed(row.Text(kOutcomeColumn)).value_or(Outcome::kNotChecked);
  entry.commandsSent = static_cast<int>(row.Integer(kOutcomeColumn + 1));
  entry.sent = MaskFrom(row.Integer(kOutcomeColumn + 2));
  entry.note = row.Text(kOutcomeColumn + 3);
  return entry;
}

std::string LikePattern(const std::string& text) {
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

// The filter's condition, with its text as ?1, its kind as ?2 and the
// newest id as ?5.
// Parameters 1..5 are the text, the kind, the limit, the offset and the
// last id; the kinds a text names follow.
constexpr std::size_t kFirstTextKind = 6;

std::string Where(const HistoryFilter& filter) {
  std::string where = " WHERE id <= ?5";
  if (!filter.text.empty()) {
    where += " AND (note LIKE ?1 ESCAPE '\\' OR port LIKE ?1 ESCAPE '\\'";
    if (!filter.textKinds) {
      where += " OR kind LIKE ?1 ESCAPE '\\'";
    } else if (!filter.textKinds->empty()) {
      where += " OR kind IN (";
      for (std::size_t i = 0; i < filter.textKinds->size(); ++i)
        where += (i ? ", ?" : "?") + std::to_string(kFirstTextKind + i);
      where += ")";
    }
    where += ")";
  }
  if (filter.kind) where += " AND kind = ?2";
  return where;
}

void BindFilter(sqlite::Statement& statement, const HistoryFilter& filter) {
  if (!filter.text.empty()) statement.Bind(1, LikePattern(filter.text));
  if (filter.kind) statement.Bind(2, std::string_view(HistoryKindName(*filter.kind)));
  statement.Bind(5, filter.upTo);
  if (!filter.text.empty() && filter.textKinds)
    for (std::size_t i = 0; i < filter.textKinds->size(); ++i)
      statement.Bind(static_cast<int>(kFirstTextKind + i), std::string_view(HistoryKindName((*filter.textKinds)[i])));
}

// A count as SQL takes it: one larger than it holds is as good as endless
// there (-1 would be no limit as a LIMIT, but no offset at all as an OFFSET).
std::int64_t SqlCount(std::size_t count) {
  return count > static_cast<std::size_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(count);
}

// Steps through the rows, handing each to `row`; SQLITE_OK at the end.
template <typename Row>
int EachRow(sqlite::Statement& statement, Row&& row) {
  int rc;
  while ((rc = statement.Step()) == SQLITE_ROW) row(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

class HistoryStore::Connection {
 public:
  sqlite::Database db;
  sqlite::Statement insert, insertMismatch;
  // The database as opened, so that only that file is ever set aside as
  // damaged, not one that another program has begun afresh meanwhile.
  fs::path path;
  std::optional<FileIdentity> identity;

  int Prepare() {
    int rc = insert.Prepare(db.Handle(), InsertSql(), true);
    if (rc == SQLITE_OK)
      rc = insertMismatch.Prepare(
          db.Handle(), "INSERT OR IGNORE INTO mismatch (entry, register, sent, board) VALUES (?1, ?2, ?3, ?4)", true);
    return rc;
  }

  int Insert(HistoryRecord& entry) {
    if (entry.time.empty()) entry.time = HistoryTime(std::chrono::system_clock::now());
    insert.Bind(1, entry.time);
    insert.Bind(2, std::string_view(HistoryKindName(entry.kind)));
    insert.Bind(3, entry.port);
    insert.Bind(4, entry.parameterSet);
    for (int n = 1; n <= kRegisterCount; ++n) {
      const int parameter = kFirstRegisterColumn + n - 1;
      if (entry.known.test(static_cast<std::size_t>(n)))
        insert.Bind(parameter, entry.registers.Get(n));
      else
        insert.BindNull(parameter);
    }
    const bool write = entry.kind == HistoryKind::kWrite;
    for (int p = kOutcomeColumn; p < kOutcomeColumn + 3; ++p) insert.BindNull(p);
    if (write) {
      insert.Bind(kOutcomeColumn, std::string_view(OutcomeName(entry.verification.outcome)));
      insert.Bind(kOutcomeColumn + 1, entry.commandsSent);
      insert.Bind(kOutcomeColumn + 2, MaskValue(entry.sent));
    }
    insert.Bind(kOutcomeColumn + 3, entry.note);
    int rc = insert.Step();
    insert.Reset();
    if (rc != SQLITE_DONE) return rc;
    entry.id = sqlite3_last_insert_rowid(db.Handle());
    if (!write) return SQLITE_OK;
    for (const auto& m : entry.verification.mismatches) {
      insertMismatch.Bind(1, entry.id);
      insertMismatch.Bind(2, m.number);
      insertMismatch.Bind(3, m.sent);
      insertMismatch.Bind(4, m.read);
      rc = insertMismatch.Step();
      insertMismatch.Reset();
      if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_OK;
  }

  // The mismatches of the entries, which are in descending order of id.
  int LoadMismatches(std::vector<HistoryRecord>& entries) {
    if (entries.empty()) return SQLITE_OK;
    std::unordered_map<std::int64_t, HistoryRecord*> writes;
    for (auto& entry : entries)
      if (entry.kind == HistoryKind::kWrite) writes[entry.id] = &entry;
    if (writes.empty()) return SQLITE_OK;
    sqlite::Statement select;
    int rc = select.Prepare(db.Handle(),
                            "SELECT entry, register, sent, board FROM mismatch WHERE entry BETWEEN ?1 AND ?2 "
                            "ORDER BY entry, register");
    if (rc != SQLITE_OK) return rc;
    select.Bind(1, entries.back().id);
    select.Bind(2, entries.front().id);
    return EachRow(select, [&](const sqlite::Statement& row) {
      if (auto w = writes.find(row.Integer(0)); w != writes.end())
        w->second->verification.mismatches.push_back(
            {static_cast<int>(row.Integer(1)), static_cast<int>(row.Integer(2)), static_cast<int>(row.Integer(3))});
    });
  }
};

HistoryStore::HistoryStore(fs::path folder, std::chrono::milliseconds busyTimeout)
    : folder_(std::move(folder)), busyTimeout_(busyTimeout) {}

HistoryStore::~HistoryStore() = default;

fs::path HistoryStore::DefaultFolder() { return HistoryDataFolder(); }

fs::path HistoryStore::DatabasePath() const { return folder_ / kDatabaseName; }

std::error_code HistoryStore::CheckNote(std::string_view note) {
  if (note.size() > kMaxNoteBytes) return HistoryError::kNoteTooLong;
  if (!utf8::is_valid(note.begin(), note.end())) return HistoryError::kNoteNotUtf8;
  return {};
}

std::vector<HistoryNotice> HistoryStore::TakeNotices() {
  std::lock_guard lock(mutex_);
  return std::exchange(notices_, {});
}

HistoryResult HistoryStore::Failure(int rc) {
  HistoryResult result{ErrorOf(connection_ ? connection_->db.Handle() : nullptr, rc), DatabasePath()};
  if (result.error == HistoryError::kPlantedLink) {
    // SQLite opens its -wal and -shm files lazily: name the one it refused.
    for (const char* companion : kCompanions) {
      fs::path file = DatabasePath().string() + companion;
      std::error_code ignored;
      if (fs::is_symlink(file, ignored)) result.subject = file;
    }
  }
  return result;
}

// Opens the database, creating or migrating it, and brings over an old
// history once. Called with the mutex held.
HistoryResult HistoryStore::Ready() {
  if (connection_) return {};
  if (folder_.empty()) return {HistoryError::kNoFolder, {}};
  if (auto error = MakeFolder(folder_)) return {error, folder_};
  // The folder may be a link of the user's own; only the files in it must
  // not be, which SQLite's NOFOLLOW also checks of every folder above.
  std::error_code error;
  const fs::path real = fs::canonical(folder_, error) / kDatabaseName;
  if (error) return {error, folder_};
  // SQLite opens its own files without following links, but a FIFO or a
  // device in their place would be opened and hang a read.
  bool missing = false;
  for (const char* suffix : {"", kCompanions[0], kCompanions[1], kCompanions[2]}) {
    struct stat info {};
    const fs::path file = real.string() + suffix;
    if (::lstat(file.c_str(), &info) != 0) {
      if (errno != ENOENT) return {SystemError(errno), DatabasePath().string() + suffix};
      missing |= *suffix == '\0';
      continue;
    }
    if (S_ISLNK(info.st_mode)) return {HistoryError::kPlantedLink, DatabasePath().string() + suffix};
    if (!S_ISREG(info.st_mode)) return {FileError::kNotRegularFile, DatabasePath().string() + suffix};
  }

  if (missing)
    if (auto made = Create(real); !made) return made;

  connection_ = std::make_unique<Connection>();
  Connection& c = *connection_;
  c.path = real;
  // A damaged database keeps its connection, which names the file to set aside.
  auto failed = [&](int rc) {
    HistoryResult result = Failure(rc);
    if (!IsDamage(rc)) connection_.reset();
    return result;
  };
  int version = -1;
  auto readVersion = [&] {
    sqlite::Statement pragma;
    int result = pragma.Prepare(c.db.Handle(), "PRAGMA user_version");
    return result == SQLITE_OK
               ? EachRow(pragma, [&](const sqlite::Statement& row) { version = static_cast<int>(row.Integer(0)); })
               : result;
  };
  auto open = [&](int flags, const char* pragmas) {
    int result = c.db.Open(real, flags);
    if (result != SQLITE_OK) return result;
    c.identity = IdentityOf(real);
    sqlite3_busy_timeout(c.db.Handle(), BusyMilliseconds());
    // The log is kept, at its size, when the last program closes, not made
    // anew by the next: a command-line run syncs its blocks, not a file
    // that grows. The automatic checkpoint holds it to some 4 MiB.
    int persist = 1;
    sqlite3_file_control(c.db.Handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    // Each commit is already synced in the log; a checkpoint as the program
    // closes would only add two more syncs to every command-line run. The
    // automatic one does that work when the log has grown.
    sqlite3_db_config(c.db.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    result = c.db.Execute(pragmas);
    return result == SQLITE_OK ? readVersion() : result;
  };
  int rc = open(kOpenFlags, kConnectionPragmas);
  // A database that cannot be written may still be read: the history is
  // listed, and each record fails on its own.
  if ((rc & 0xFF) == SQLITE_READONLY)
    rc = open((kOpenFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY, "PRAGMA trusted_schema = OFF");
  if (rc != SQLITE_OK) return failed(rc);
  if (version < kSchemaVersion) {
    // Read again under the write lock: another program may be migrating too.
    sqlite::WriteTransaction migration(c.db);
    if ((rc = migration.Begin()) != SQLITE_OK || (rc = readVersion()) != SQLITE_OK ||
        (rc = Migrate(c.db, version)) != SQLITE_OK || (rc = migration.Commit()) != SQLITE_OK)
      return failed(rc);
  }
  if (version > kSchemaVersion) {
    connection_.reset();
    return {HistoryError::kNewerVersion, DatabasePath()};
  }
  if ((rc = c.Prepare()) != SQLITE_OK) return failed(rc);
  ImportOldHistory();
  return {};
}

int HistoryStore::BusyMilliseconds() const {
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(busyTimeout_.count(), 0, INT_MAX));
}

// A new database is made whole under a name of its own, in WAL mode and
// with its schema, and only then given its name, unless another program
// gave one first: programs starting at once never find one half made (and
// SQLite answers a change of journal mode that meets another's lock with
// SQLITE_BUSY at once, whatever the time-out).
HistoryResult HistoryStore::Create(const fs::path& real) {
  std::string temp = (real.parent_path() / ("." + real.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return {SystemError(errno), DatabasePath()};
  ::close(fd);
  int rc;
  std::error_code error;
  {
    sqlite::Database db;
    rc = db.Open(temp, kOpenFlags);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db.Handle(), BusyMilliseconds());
      rc = db.Execute(kConnectionPragmas);
    }
    if (rc == SQLITE_OK) {
      sqlite::WriteTransaction transaction(db);
      if ((rc = transaction.Begin()) == SQLITE_OK && (rc = Migrate(db, 0)) == SQLITE_OK) rc = transaction.Commit();
    }
    if (rc != SQLITE_OK) error = ErrorOf(db.Handle(), rc);
    // Closing the one connection writes the log into the file and removes it.
  }
  bool named = false;
  if (!error) {
    error = RenameWithoutReplacing(temp, real);
    named = !error;
    if (error == std::errc::file_exists) error.clear();
  }
  if (!named) ::unlink(temp.c_str());
  for (const char* companion : kCompanions) ::unlink((temp + companion).c_str());
  if (error) return {error, DatabasePath()};
  // The new file's name is on disk too, not only its contents.
  SyncFolder(real.parent_path());
  return {};
}

template <typename Work>
HistoryResult HistoryStore::Run(Work&& work) {
  for (int attempt = 0;; ++attempt) {
    HistoryResult ready = Ready();
    if (ready.error == HistoryError::kDamaged && attempt == 0 && connection_) {
      if (auto aside = SetAside(); !aside) return aside;
      continue;
    }
    if (!ready) {
      connection_.reset();
      return ready;
    }
    const int rc = work(*connection_);
    if (rc == SQLITE_OK) return {};
    // A database found damaged is set aside and the work done again in a
    // new one: the entry is kept all the same.
    if (IsDamage(rc) && attempt == 0) {
      if (auto aside = SetAside(); !aside) return aside;
      continue;
    }
    return Failure(rc);
  }
}

HistoryResult HistoryStore::SetAside() {
  fs::path real;
  std::optional<FileIdentity> identity;
  if (connection_) {
    real = connection_->path;
    identity = connection_->identity;
  }
  connection_.reset();
  if (real.empty() || !identity || IdentityOf(real) != identity) return {};
  fs::path keptAs;
  if (auto error = RenameAside(real, ".damaged", keptAs)) return {error, DatabasePath()};
  // Its log and index go with it: left here, the new database would take
  // up the damaged one's log.
  for (const char* companion : {"-wal", "-shm"}) {
    const fs::path from = real.string() + companion;
    if (auto error = RenameWithoutReplacing(from, keptAs.string() + companion);
        error && error != std::errc::no_such_file_or_directory)
      ::unlink(from.c_str());
  }
  notices_.push_back({HistoryNotice::What::kDatabaseSetAside, DatabasePath(), keptAs, HistoryError::kDamaged});
  return {};
}

void HistoryStore::ImportOldHistory() {
  using What = HistoryNotice::What;
  const fs::path folder = folder_ / kOldHistoryFolderName;
  const fs::path index = folder / kHistoryIndexName;
  // Most runs find none.
  if (struct stat info{}; ::lstat(index.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
  Connection& c = *connection_;
  // Under the write lock, so that two programs starting at once do not
  // both bring it over.
  sqlite::WriteTransaction transaction(c.db);
  if (int rc = transaction.Begin(); rc != SQLITE_OK) {
    notices_.push_back({What::kImportFailed, index, {}, Failure(rc).error});
    return;
  }
  OldHistory old = ReadOldHistory(folder);
  switch (old.status) {
    case OldHistory::Status::kNone: return;
    case OldHistory::Status::kUnreadable:
      notices_.push_back({What::kIndexUnreadable, old.subject, {}, old.error});
      return;
    case OldHistory::Status::kRefused: notices_.push_back({What::kIndexRefused, old.subject, {}, old.error}); return;
    case OldHistory::Status::kFailed: notices_.push_back({What::kImportFailed, old.subject, {}, old.error}); return;
    case OldHistory::Status::kDamaged: {
      // Kept for a look, under a name of its own, and reported this once.
      fs::path keptAs;
      auto error = RenameAside(index, ".damaged", keptAs);
      notices_.push_back({What::kIndexDamaged, index, error ? fs::path() : keptAs, error ? error : old.error});
      return;
    }
    case OldHistory::Status::kRead: break;
  }
  // A run that stopped between bringing it over and renaming it.
  bool already = false;
  sqlite::Statement find;
  int rc = find.Prepare(c.db.Handle(), "SELECT 1 FROM imported_index WHERE identity = ?1");
  find.Bind(1, old.identity);
  if (rc == SQLITE_OK) rc = EachRow(find, [&](const sqlite::Statement&) { already = true; });
  for (auto it = old.entries.begin(); rc == SQLITE_OK && !already && it != old.entries.end(); ++it) rc = c.Insert(*it);
  if (rc == SQLITE_OK && !already) {
    sqlite::Statement log;
    rc = log.Prepare(c.db.Handle(), "INSERT INTO imported_index (identity, entries) VALUES (?1, ?2)");
    log.Bind(1, old.identity);
    log.Bind(2, static_cast<std::int64_t>(old.entries.size()));
    if (rc == SQLITE_OK) rc = EachRow(log, [](const sqlite::Statement&) {});
  }
  if (rc == SQLITE_OK) rc = transaction.Commit();
  if (rc != SQLITE_OK) {
    notices_.push_back({What::kImportFailed, DatabasePath(), {}, Failure(rc).error});
    return;
  }
  // Left where it is, under a name that is not imported again.
  fs::path keptAs;
  auto error = RenameAside(index, ".imported", keptAs);
  if (!already)
    notices_.push_back({What::kImported, index, error ? fs::path() : keptAs, error, old.entries.size(), old.skipped});
}

HistoryResult HistoryStore::Record(HistoryRecord& entry) {
  if (auto error = CheckNote(entry.note)) return {error, DatabasePath()};
  std::lock_guard lock(mutex_);
  HistoryResult result = Run([&](Connection& c) {
    sqlite::WriteTransaction transaction(c.db);
    int rc = transaction.Begin();
    if (rc == SQLITE_OK) rc = c.Insert(entry);
    return rc == SQLITE_OK ? transaction.Commit() : rc;
  });
  if (!result) entry.id = 0;
  return result;
}

HistoryResult HistoryStore::RecordAll(std::vector<HistoryRecord>& entries) {
  for (const auto& entry : entries)
    if (auto error = CheckNote(entry.note)) return {error, DatabasePath()};
  std::lock_guard lock(mutex_);
  HistoryResult result = Run([&](Connection& c) {
    sqlite::WriteTransaction transaction(c.db);
    int rc = transaction.Begin();
    for (auto it = entries.begin(); rc == SQLITE_OK && it != entries.end(); ++it) rc = c.Insert(*it);
    return rc == SQLITE_OK ? transaction.Commit() : rc;
  });
  if (!result)
    for (auto& entry : entries) entry.id = 0;
  return result;
}

HistoryList HistoryStore::List(const HistoryFilter& filter) {
  HistoryList list;
  std::lock_guard lock(mutex_);
  static_cast<HistoryResult&>(list) = Run([&](Connection& c) {
    list.entries.clear();
    sqlite::Statement select;
    int rc = select.Prepare(c.db.Handle(), "SELECT " + EntryColumns() + " FROM entry" + Where(filter) +
                                               " ORDER BY id DESC LIMIT ?3 OFFSET ?4");
    if (rc != SQLITE_OK) return rc;
    BindFilter(select, filter);
    select.Bind(3, SqlCount(filter.limit));
    select.Bind(4, SqlCount(filter.offset));
    // The entries and their mismatches as of one moment.
    if ((rc = c.db.Execute("BEGIN")) != SQLITE_OK) return rc;
    rc = EachRow(select, [&](const sqlite::Statement& row) { list.entries.push_back(RecordFrom(row)); });
    if (rc == SQLITE_OK) rc = c.LoadMismatches(list.entries);
    c.db.Execute("COMMIT");
    return rc;
  });
  if (!list) list.entries.clear();
  return list;
}

HistoryCount HistoryStore::Count(const HistoryFilter& filter) {
  HistoryCount count;
  std::lock_guard lock(mutex_);
  static_cast<HistoryResult&>(count) = Run([&](Connection& c) {
    sqlite::Statement select;
    int rc = select.Prepare(c.db.Handle(), "SELECT count(*) FROM entry" + Where(filter));
    if (rc != SQLITE_OK) return rc;
    BindFilter(select, filter);
    return EachRow(select,
                   [&](const sqlite::Statement& row) { count.count = static_cast<std::size_t>(row.Integer(0)); });
  });
  return count;
}

HistoryFound HistoryStore::Find(std::int64_t id) {
  HistoryFound found;
  std::lock_guard lock(mutex_);
  static_cast<HistoryResult&>(found) = Run([&](Connection& c) {
    std::vector<HistoryRecord> entries;
    sqlite::Statement select;
    int rc = select.Prepare(c.db.Handle(), "SELECT " + EntryColumns() + " FROM entry WHERE id = ?1");
    if (rc != SQLITE_OK) return rc;
    select.Bind(1, id);
    if ((rc = c.db.Execute("BEGIN")) != SQLITE_OK) return rc;
    rc = EachRow(select, [&](const sqlite::Statement& row) { entries.push_back(RecordFrom(row)); });
    if (rc == SQLITE_OK) rc = c.LoadMismatches(entries);
    c.db.Execute("COMMIT");
    found.entry.reset();
    if (!entries.empty()) found.entry = std::move(entries.front());
    return rc;
  });
  if (found && !found.entry) found.error = HistoryError::kNoSuchEntry;
  if (!found) found.entry.reset();
  return found;
}

HistoryResult HistoryStore::SetNote(std::int64_t id, std::string_view note) {
  if (auto error = CheckNote(note)) return {error, DatabasePath()};
  std::lock_guard lock(mutex_);
  bool changed = false;
  HistoryResult result = Run([&](Connection& c) {
    sqlite::Statement update;
    int rc = update.Prepare(c.db.Handle(), "UPDATE entry SET note = ?2 WHERE id = ?1");
    if (rc != SQLITE_OK) return rc;
    update.Bind(1, id);
    update.Bind(2, note);
    sqlite::WriteTransaction transaction(c.db);
    if ((rc = transaction.Begin()) != SQLITE_OK || (rc = EachRow(update, [](const sqlite::Statement&) {})) != SQLITE_OK)
      return rc;
    changed = sqlite3_changes(c.db.Handle()) > 0;
    return transaction.Commit();
  });
  if (result && !changed) result.error = HistoryError::kNoSuchEntry;
  return result;
}

HistoryPruned HistoryStore::Prune(std::size_t keep) {
  HistoryPruned pruned;
  std::lock_guard lock(mutex_);
  static_cast<HistoryResult&>(pruned) = Run([&](Connection& c) {
    pruned.removed = 0;
    sqlite::WriteTransaction transaction(c.db);
    int rc = transaction.Begin();
    if (rc != SQLITE_OK) return rc;
    // Everything older than the oldest entry kept.
    std::int64_t cutoff = INT64_MAX;
    if (keep > 0) {
      sqlite::Statement oldestKept;
      if ((rc = oldestKept.Prepare(c.db.Handle(), "SELECT id FROM entry ORDER BY id DESC LIMIT 1 OFFSET ?1")) !=
          SQLITE_OK)
        return rc;
      oldestKept.Bind(1, SqlCount(keep - 1));
      cutoff = INT64_MIN;
      if ((rc = EachRow(oldestKept, [&](const sqlite::Statement& row) { cutoff = row.Integer(0); })) != SQLITE_OK)
        return rc;
    }
    for (const char* sql : {"DELETE FROM mismatch WHERE entry < ?1", "DELETE FROM entry WHERE id < ?1"}) {
      sqlite::Statement remove;
      if ((rc = remove.Prepare(c.db.Handle(), sql)) != SQLITE_OK) return rc;
      remove.Bind(1, cutoff);
      if ((rc = EachRow(remove, [](const sqlite::Statement&) {})) != SQLITE_OK) return rc;
    }
    pruned.removed = static_cast<std::size_t>(sqlite3_changes(c.db.Handle()));
    return transaction.Commit();
  });
  if (!pruned) pruned.removed = 0;
  return pruned;
}

RegisterStory HistoryStore::StoryOf(int registerNumber) { return std::move(StoriesOf({registerNumber}).front()); }

std::vector<RegisterStory> HistoryStore::StoriesOf(const std::vector<int>& registerNumbers) {
  std::vector<RegisterStory> stories(registerNumbers.size());
  for (int number : registerNumbers) {
    if (number < 1 || number > kRegisterCount) {
      for (auto& story : stories) story.error = HistoryError::kNoSuchRegister;
      return stories;
    }
  }
  // The entries once, with each register's value and what the board held
  // where a write of it did not take: rK, mK.board for the K-th asked.
  std::string columns, joins, known;
  for (std::size_t k = 0; k < registerNumbers.size(); ++k) {
    const std::string value = "e.r" + std::to_string(registerNumbers[k]), m = "m" + std::to_string(k);
    columns += ", " + value + ", " + m + ".board";
    joins += " LEFT JOIN mismatch " + m + " ON " + m + ".entry = e.id AND " + m +
             ".register = " + std::to_string(registerNumbers[k]);
    known += (known.empty() ? "" : " OR ") + value + " IS NOT NULL";
  }
  std::lock_guard lock(mutex_);
  const HistoryResult result = Run([&](Connection& c) {
    for (auto& story : stories) story.points.clear();
    if (registerNumbers.empty()) return SQLITE_OK;
    sqlite::Statement select;
    int rc = select.Prepare(c.db.Handle(), "SELECT e.id, e.time, e.kind, e.outcome, e.note" + columns +
                                               " FROM entry e" + joins + " WHERE " + known + " ORDER BY e.id");
    if (rc != SQLITE_OK) return rc;
    return EachRow(select, [&](const sqlite::Statement& row) {
      RegisterStoryPoint point;
      point.id = row.Integer(0);
      point.time = row.Text(1);
      point.kind = HistoryKindNamed(row.Text(2)).value_or(HistoryKind::kRead);
      if (!row.IsNull(3)) point.outcome = OutcomeNamed(row.Text(3)).value_or(Outcome::kNotChecked);
      point.note = row.Text(4);
      for (std::size_t k = 0; k < stories.size(); ++k) {
        const int value = 5 + 2 * static_cast<int>(k);
        if (row.IsNull(value)) continue;
        RegisterStoryPoint& kept = stories[k].points.emplace_back(point);
        kept.value = LowEightBits(row.Integer(value));
        if (!row.IsNull(value + 1)) kept.boardHeld = static_cast<int>(row.Integer(value + 1));
      }
    });
  });
  for (auto& story : stories) {
    static_cast<HistoryResult&>(story) = result;
    if (!story) story.points.clear();
  }
  return stories;
}

}  // namespace vodaraded
