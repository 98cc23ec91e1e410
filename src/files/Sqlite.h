#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vodaraded::sqlite {

// A thin hold on SQLite's C interface: each object frees what it holds,
// and calls answer SQLite's own result codes.

// The errno that the last failed call of this thread ended with. SQLite
// does not always keep it (sqlite3_system_errno gives 0 for a write to its
// log that failed with EFBIG), so it is taken as the call returns.
int LastSystemError();

class Database {
 public:
  Database() = default;
  ~Database() { Close(); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // sqlite3_open_v2's result. Even a failed open leaves a handle that
  // tells why, until Close.
  int Open(const std::string& path, int flags);
  void Close();
  sqlite3* Handle() const { return db_; }
  // Runs statements that bring back no rows.
  int Execute(const char* sql);

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // `persistent` for statements kept and run many times.
  int Prepare(sqlite3* db, std::string_view sql, bool persistent = false);

  // Parameters count from 1. A failed bind is answered by the next Step.
  void Bind(int index, std::int64_t value);
  void Bind(int index, std::string_view text);
  void BindNull(int index);
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step();
  // Ready to run again, with no parameters bound.
  void Reset();

  // Columns count from 0.
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
  int bindError_ = SQLITE_OK;
};

// A write transaction that takes the write lock at once (waiting out the
// busy time-out), so that it never fails half-way for another writer; it
// is rolled back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(Database& db) : db_(db) {}
  ~WriteTransaction();
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  int Begin();
  int Commit();

 private:
  Database& db_;
  bool open_ = false;
};

}  // namespace vodaraded::sqlite
