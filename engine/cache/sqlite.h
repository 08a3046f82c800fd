// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vemora {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// A prepared statement. Bind indexes count from 1, column indexes from 0, as in
// the C API. Text and blob values are bound with SQLITE_TRANSIENT semantics only
// where the caller's buffer may die first; bind_*_static borrows the buffer.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;

  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::string_view text);
  Statement& bind_blob(int index, std::string_view bytes);
  // The buffer must outlive the next step(): no copy is made.
  Statement& bind_blob_static(int index, std::string_view bytes);
  Statement& bind_null(int index);

  // True when a row is available, false when done; throws on failure.
  bool step();
  void reset();

  bool is_null(int column) const;
  std::int64_t column_int64(int column) const;
  // Views into SQLite's buffer, valid until the next step() or reset().
  std::string_view column_text(int column) const;
  std::string_view column_blob(int column) const;

  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// One connection. It may move between threads but must never be used by two
// at once (SQLite's own per-call lock is off): each cache operation opens its
// own and keeps it to itself.
class Database {
 public:
  enum class Mode {
    kReadOnly,         // read-write handle without create; pair with PRAGMA query_only
    kReadWrite,        // existing file only
    kReadWriteCreate,
  };

  Database() = default;
  // Throws SqliteError when the file cannot be opened.
  Database(const std::filesystem::path& path, Mode mode, int busy_timeout_ms);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;

  void exec(const char* sql);
  Statement prepare(std::string_view sql) { return Statement(db_, sql); }
  // The first column of the first row as text; nothing when there is no row.
  std::optional<std::string> query_text(std::string_view sql);

  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// A transaction that rolls back unless commit() was reached. BEGIN IMMEDIATE
// takes the write lock at once, so a writer waits for the busy time-out at the
// start instead of failing half-way on lock promotion.
class Transaction {
 public:
  enum class Kind { kDeferred, kImmediate };
  Transaction(Database& db, Kind kind);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  Database* db_;
  bool open_ = true;
};

}  // namespace vemora
