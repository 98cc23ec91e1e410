/*
 * Calls SQLite's open, execute, prepare and step through one wrapper that saves errno for the
 * thread when they fail, so a caller can ask for the system's reason after the result code has
 * come back. A statement is prepared, bound, stepped and reset for its next run; a failed bind is
 * held until the step answers it. Write transactions go through the same path.
 */
#include "files/Sqlite.h"

#include <cerrno>
#include <climits>

namespace vodaraded::sqlite {

namespace {

thread_local int lastSystemError = 0;

// Calls SQLite, keeping the errno of a failure.
template <typename Call>
int Tracked(Call&& call) {
  // Library calls do not clear errno when they succeed, so an old value would pass for this
  // failure's cause.
  errno = 0;
  const int rc = call();
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) lastSystemError = errno;
  return rc;
}

}  // namespace

int LastSystemError() { return lastSystemError; }

int Database::Open(const std::string& path, int flags) {
  Close();
  return Tracked([&] { return sqlite3_open_v2(path.c_str(), &db_, flags, nullptr); });
}

void Database::Close() {
  // Every statement is finalized by its owner before: close_v2 would only
  // defer the close behind one that is not.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

int Database::Execute(const char* sql) {
  return Tracked([&] { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); });
}

int Statement::Prepare(sqlite3* db, std::string_view sql, bool persistent) {
  sqlite3_finalize(statement_);
  statement_ = nullptr;
  bindError_ = SQLITE_OK;
  // The length goes to SQLite as an int, which a longer text would overflow.
  if (sql.size() > INT_MAX) return SQLITE_TOOBIG;
  return Tracked([&] {
    return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                              &statement_, nullptr);
  });
}

void Statement::Bind(int index, std::int64_t value) {
  if (int rc = sqlite3_bind_int64(statement_, index, value); rc != SQLITE_OK && bindError_ == SQLITE_OK)
    bindError_ = rc;
}

void Statement::Bind(int index, std::string_view text) {
  // SQLite makes its own copy of the text here, so the caller's buffer need not outlive the call.
  int rc = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK && bindError_ == SQLITE_OK) bindError_ = rc;
}

void Statement::BindNull(int index) {
  if (int rc = sqlite3_bind_null(statement_, index); rc != SQLITE_OK && bindError_ == SQLITE_OK) bindError_ = rc;
}

int Statement::Step() {
  return bindError_ != SQLITE_OK ? bindError_ : Tracked([&] { return sqlite3_step(statement_); });
}

void Statement::Reset() {
  // The result only repeats the last step's error, which Step has already answered. Resetting
  // keeps the bindings, so they are cleared separately.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  bindError_ = SQLITE_OK;
}

std::string Statement::Text(int column) const {
  // The text is fetched before its length, because fetching may convert the value and the length
  // must be that of the converted bytes. A NULL comes out empty.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

WriteTransaction::~WriteTransaction() {
  if (open_) db_.Execute("ROLLBACK");
}

int WriteTransaction::Begin() {
  int rc = db_.Execute("BEGIN IMMEDIATE");
  open_ = rc == SQLITE_OK;
  return rc;
}

int WriteTransaction::Commit() {
  int rc = db_.Execute("COMMIT");
  // A commit that failed for a full disk or a busy reader may leave the
  // transaction open; the rollback ends it.
  open_ = rc != SQLITE_OK && !sqlite3_get_autocommit(db_.Handle());
  return rc;
}

}  // namespace vodaraded::sqlite
