// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/sqlite.h"

#include <mutex>
#include <utility>

namespace vemora {
namespace {

// The connection's message describes its latest failed call, so this has to run before another
// call on the same connection. Without a connection the code's general text is used.
[[noreturn]] void fail(sqlite3* db, int code) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw SqliteError(code, message);
}

void check_bind(sqlite3_stmt* stmt, int code) {
  if (code != SQLITE_OK) fail(sqlite3_db_handle(stmt), code);
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) {
  int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (code != SQLITE_OK) {
    // The destructor does not run when a constructor throws, so cleaning up is done here.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    fail(db, code);
  }
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  check_bind(stmt_, sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  check_bind(stmt_, sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
  check_bind(stmt_, sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bind_blob_static(int index, std::string_view bytes) {
  // SQLite keeps only the pointer: the bytes must stay alive and unchanged until the parameter is
  // bound anew, reset() clears it or the statement is gone.
  check_bind(stmt_, sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_STATIC));
  return *this;
}

Statement& Statement::bind_null(int index) {
  check_bind(stmt_, sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::step() {
  int code = sqlite3_step(stmt_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  fail(sqlite3_db_handle(stmt_), code);
}

void Statement::reset() {
  // The result is ignored because it only repeats the failure of the last step, which step() has
  // already thrown. Parameters not bound again afterwards read as NULL.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Statement::column_int64(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string_view Statement::column_text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  // Asked after the text, since fetching it may convert the value: an integer 42 becomes the text
  // 42 with size 2.
  int size = sqlite3_column_bytes(stmt_, column);
  if (!text) return {};
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

std::string_view Statement::column_blob(int column) const {
  // SQLite gives a null pointer for an empty blob as well as for NULL, so both come back as an
  // empty view; is_null() tells them apart.
  const void* blob = sqlite3_column_blob(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  if (!blob) return {};
  return {static_cast<const char*>(blob), static_cast<std::size_t>(size)};
}

namespace {

// Allocation statistics are never read here, and keeping them takes a
// process-wide lock around every allocation SQLite makes. Only possible
// before SQLite starts, hence once, ahead of the first connection.
void start_sqlite() {
  static std::once_flag started;
  std::call_once(started, [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
  });
}

}  // namespace

Database::Database(const std::filesystem::path& path, Mode mode, int busy_timeout_ms) {
  start_sqlite();
  // A connection belongs to one operation and is never used by two threads at
  // once, so SQLite's own lock around each call (five per row read) is spared.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == Mode::kReadWriteCreate) flags |= SQLITE_OPEN_CREATE;
  int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    // A failed open usually still leaves a handle that holds the message and must be closed, so
    // the message is copied first.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw SqliteError(code, message);
  }
  // Later errors carry extended codes, whose low eight bits are the basic one:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 255 is 5, SQLITE_BUSY.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busy_timeout_ms);
}

Database::~Database() {
  // With statements still open, this form of close puts off freeing the connection until the last
  // of them is finalized.
  if (db_) sqlite3_close_v2(db_);
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    if (db_) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

void Database::exec(const char* sql) {
  int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) fail(db_, code);
}

std::optional<std::string> Database::query_text(std::string_view sql) {
  Statement stmt = prepare(sql);
  if (!stmt.step()) return std::nullopt;
  // Copied because the view ends with stmt. A NULL value gives an empty string, while no row at
  // all gives nullopt.
  return std::string(stmt.column_text(0));
}

Transaction::Transaction(Database& db, Kind kind) : db_(&db) {
  // BEGIN IMMEDIATE takes the write lock now, so waiting for another writer happens here; plain
  // BEGIN takes locks only when a statement first needs them.
  db.exec(kind == Kind::kImmediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  // Calls SQLite directly instead of exec(), which would throw from a destructor.
  if (open_) sqlite3_exec(db_->get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  db_->exec("COMMIT");
  // Reached only when COMMIT succeeded; if it threw, open_ stays set and the destructor rolls
  // back.
  open_ = false;
}

}  // namespace vemora
