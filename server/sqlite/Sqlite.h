// A thin SQLite layer: one connection, prepared statements with bound values only, and a
// transaction guard that rolls back unless committed.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Storage.h"
#include "storage/Tables.h"

namespace kv::server {

// A failed SQLite call: a storage error whose kind follows the primary result code
// (SQLITE_BUSY, SQLITE_INTERRUPT, SQLITE_FULL, ...); what() is for the server's log only (it
// may quote SQL).
class DbError : public StorageError {
  public:
    explicit DbError(const std::string& what, int code = SQLITE_ERROR)
        : StorageError(kindOf(code), what), code_(code) {}
    int code() const { return code_; }

  private:
    static Kind kindOf(int code);
    int code_;
};

// How long a connection waits for another one's write lock before giving up with
// SQLITE_BUSY (a Busy storage error).
inline constexpr int kDefaultLockTimeoutMs = 5000;

class Statement;

class Database {
  public:
    // Opens (creating when asked) the file, in WAL mode with foreign keys on. A read outside a
    // transaction stops with SQLITE_INTERRUPT once the budget of the thread's call
    // (WorkBudget.h) runs out; writes always run to their commit or rollback.
    Database(const std::string& path, bool create, int lockTimeoutMs = kDefaultLockTimeoutMs);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Statement prepare(std::string_view sql);
    // For statements without values (schema, pragmas).
    void exec(std::string_view sql);
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
    int changes() const { return sqlite3_changes(db_); }
    sqlite3* handle() const { return db_; }

    // Whether to go on waiting for another connection's lock (attempt 0 starts a wait).
    bool keepWaitingForLock(int attempt);

  private:
    friend class Transaction;
    sqlite3* db_ = nullptr;
    int transactionDepth_ = 0;  // Transactions open on this connection, the outermost first
    int lockTimeoutMs_;
    std::chrono::steady_clock::time_point lockWaitStart_;
};

class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& o) noexcept : db_(o.db_), st_(o.st_) { o.st_ = nullptr; }
    Statement(const Statement&) = delete;

    Statement& bind(int index, std::int64_t v);
    Statement& bind(int index, int v) { return bind(index, std::int64_t(v)); }
    Statement& bind(int index, double v);
    Statement& bind(int index, std::string_view v);
    Statement& bind(int index, const char* v) { return bind(index, std::string_view(v)); }
    Statement& bindNull(int index);
    // Bytes kept as they are (a picture), not as text.
    Statement& bindBlob(int index, std::string_view bytes);

    // Advances to the next row; false when done.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    int columnCount() const { return sqlite3_column_count(st_); }
    const char* columnName(int i) const { return sqlite3_column_name(st_, i); }
    bool isNull(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }
    int columnType(int i) const { return sqlite3_column_type(st_, i); }
    std::int64_t getInt(int i) const { return sqlite3_column_int64(st_, i); }
    double getDouble(int i) const { return sqlite3_column_double(st_, i); }
    std::string_view getBlob(int i) const {
        const void* p = sqlite3_column_blob(st_, i);
        return p ? std::string_view(static_cast<const char*>(p),
                                    std::size_t(sqlite3_column_bytes(st_, i)))
                 : std::string_view();
    }
    std::string_view getText(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return p ? std::string_view(p, std::size_t(sqlite3_column_bytes(st_, i)))
                 : std::string_view();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// Hands the rows of a prepared statement to the sink, each cell read as its column's kind;
// the statement's result columns map to the given columns by position. Returns the row count.
int readTable(Statement& st, const std::vector<TableColumn>& columns, TableSink& out);

// A write transaction: BEGIN IMMEDIATE, or inside another transaction of the connection a
// savepoint, so that a use case made of several writes commits them all or none (the inner
// one's rollback undoes its own writes only).
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

  private:
    Database& db_;
    bool nested_ = false;
    bool done_ = false;
};

}  // namespace kv::server
