// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/sqlite.h"
#include "tests/base/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vemora {
namespace {

namespace fs = std::filesystem;

// Runs the SQLite wrapper against a real database inside a temporary directory that lives for one
// test. SetUp only builds the path, so the database does not exist until a test opens it in create
// mode. From there a Database hands out Statements, which are bound, stepped and read, and a
// Transaction guards a scope of writes. Errors surface as SqliteError.
class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = temp_.emplace("vemora_sqlite_").path() / "test.sqlite";
  }
  void TearDown() override { temp_.reset(); }
  std::optional<testing_support::TempDir> temp_;
  fs::path path_;
};

TEST_F(SqliteTest, BindsStepsAndReadsBack) {
  Database db(path_, Database::Mode::kReadWriteCreate, 1000);
  db.exec("CREATE TABLE t (k BLOB PRIMARY KEY, n INTEGER, s TEXT)");
  Statement insert = db.prepare("INSERT INTO t VALUES (?1, ?2, ?3)");
  // The explicit length keeps the leading NUL: built from the pointer alone, this string would be
  // empty.
  std::string key("\0\1\2", 3);
  // 1 << 40 does not fit in 32 bits, so a bind or read that narrows to int would lose it.
  insert.bind_blob(1, key).bind(2, std::int64_t{1} << 40).bind(3, std::string_view("d\xC3\xBC"));
  EXPECT_FALSE(insert.step());
  // SQLite refuses new bindings on a statement that has been stepped but not reset.
  insert.reset();
  insert.bind_blob(1, "b").bind_null(2).bind(3, std::string_view(""));
  EXPECT_FALSE(insert.step());

  // Blobs sort bytewise, so the key starting with 0x00 comes before "b" (0x62).
  Statement select = db.prepare("SELECT k, n, s FROM t ORDER BY k");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.column_blob(0), key);
  EXPECT_EQ(select.column_int64(1), std::int64_t{1} << 40);
  EXPECT_EQ(select.column_text(2), "d\xC3\xBC");
  ASSERT_TRUE(select.step());
  EXPECT_TRUE(select.is_null(1));
  EXPECT_EQ(select.column_text(2), "");
  EXPECT_FALSE(select.step());
}

TEST_F(SqliteTest, FailuresCarrySqliteMessages) {
  try {
    Database missing(path_, Database::Mode::kReadOnly, 1000);
    FAIL() << "a read handle must not create the file";
  } catch (const SqliteError& e) {
    EXPECT_EQ(e.code(), SQLITE_CANTOPEN);
  }
  EXPECT_FALSE(fs::exists(path_));
  Database db(path_, Database::Mode::kReadWriteCreate, 1000);
  try {
    db.prepare("SELEKT 1");
    FAIL();
  } catch (const SqliteError& e) {
    EXPECT_EQ(std::string(e.what()), "near \"SELEKT\": syntax error");
  }
  db.exec("CREATE TABLE t (k INTEGER PRIMARY KEY)");
  db.exec("INSERT INTO t VALUES (1)");
  // The statement compiles; the duplicate key 1 is only detected when it runs.
  EXPECT_THROW(db.prepare("INSERT INTO t VALUES (1)").step(), SqliteError);
}

TEST_F(SqliteTest, TransactionRollsBackUnlessCommitted) {
  Database db(path_, Database::Mode::kReadWriteCreate, 1000);
  db.exec("CREATE TABLE t (k INTEGER)");
  {
    // This scope ends without commit(), so the destructor must undo the insert.
    Transaction transaction(db, Transaction::Kind::kImmediate);
    db.exec("INSERT INTO t VALUES (1)");
  }
  {
    Transaction transaction(db, Transaction::Kind::kDeferred);
    db.exec("INSERT INTO t VALUES (2)");
    transaction.commit();
  }
  // A surviving first insert would show up here as "1,2".
  EXPECT_EQ(db.query_text("SELECT group_concat(k) FROM t"), "2");
  EXPECT_EQ(db.query_text("SELECT 1 WHERE 0"), std::nullopt);
}

TEST_F(SqliteTest, HandlesAreMoveOnly) {
  static_assert(!std::is_copy_constructible_v<Database> && std::is_nothrow_move_constructible_v<Database>);
  static_assert(!std::is_copy_constructible_v<Statement> && std::is_nothrow_move_constructible_v<Statement>);
  Database first(path_, Database::Mode::kReadWriteCreate, 1000);
  Database second = std::move(first);
  EXPECT_EQ(first.get(), nullptr);
  Statement statement = second.prepare("SELECT 7");
  Statement moved = std::move(statement);
  EXPECT_EQ(statement.get(), nullptr);
  ASSERT_TRUE(moved.step());
  EXPECT_EQ(moved.column_int64(0), 7);
}

}  // namespace
}  // namespace vemora
