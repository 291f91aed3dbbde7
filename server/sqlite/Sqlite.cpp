/*
 * Wraps one SQLite connection per Database and turns every failing call into a DbError that
 * carries the primary result code. Each connection gets two callbacks when it opens. A progress
 * handler interrupts reads outside a transaction once the thread's WorkBudget stops. A busy
 * handler naps and retries until the lock timeout passes or the budget ends. Transaction nests
 * through the connection's depth counter and uses a savepoint when a transaction is already open.
 */
#include "sqlite/Sqlite.h"

#include <algorithm>
#include <thread>

#include "core/WorkBudget.h"

namespace kv::server {

namespace {

// Masking with 0xff cuts an extended result code down to its primary code, which kindOf maps.
// Without a connection, the message is "?" and the code is SQLITE_ERROR.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw DbError(what + ": " + (db ? sqlite3_errmsg(db) : "?"),
                  db ? sqlite3_errcode(db) & 0xff : SQLITE_ERROR);
}

// Called by SQLite every kProgressSteps virtual machine steps; non-zero interrupts the
// statement. Only reads outside a transaction are stopped, so a write never ends half-way
// between its statements (the transaction guard would roll it back, but a commit must not be
// torn from its caller's answer either).
constexpr int kProgressSteps = 1000;
// sqlite3_get_autocommit is zero while a transaction is open, so the budget is checked only
// between transactions. With no budget on the thread, nothing is interrupted.
int checkBudget(void* handle) {
    WorkBudget* b = currentWorkBudget();
    if (!b || !sqlite3_get_autocommit(static_cast<sqlite3*>(handle)))
        return 0;
    return b->check() != WorkBudget::Stop::None ? 1 : 0;
}

// Called by SQLite while another connection holds the lock this one needs; non-zero waits and
// tries again. The wait ends when the lock timeout is over, or at once when the caller has
// gone away or the server is stopping: the write is then given up with SQLITE_BUSY.
int waitForLock(void* self, int attempt) {
    return static_cast<Database*>(self)->keepWaitingForLock(attempt) ? 1 : 0;
}

}  // namespace

StorageError::Kind DbError::kindOf(int code) {
    switch (code) {
        case SQLITE_BUSY:
            return Kind::Busy;
        case SQLITE_LOCKED:
            return Kind::Locked;
        case SQLITE_INTERRUPT:
            return Kind::Interrupted;
        case SQLITE_FULL:
            return Kind::Full;
        default:
            return Kind::Other;
    }
}

// Column kinds are worked out once, and the same cell vector is refilled for every row, so a sink
// that keeps a row must copy it. A NULL value leaves the cell as a fresh Cell. begin and end are
// called even when there are no rows, and the result is then 0.
int readTable(Statement& st, const std::vector<TableColumn>& columns, TableSink& out) {
    std::vector<CellKind> kinds;
    for (const TableColumn& c : columns)
        kinds.push_back(cellKind(c));
    std::vector<Cell> cells(columns.size());
    out.begin(columns);
    int rows = 0;
    while (st.step()) {
        for (int i = 0; i < int(cells.size()); ++i) {
            Cell& cell = cells[std::size_t(i)];
            cell = Cell();
            if (st.isNull(i))
                continue;
            cell.null = false;
            switch (kinds[std::size_t(i)]) {
                case CellKind::Text:
                    cell.text = st.getText(i);
                    break;
                case CellKind::Integer:
                    cell.integer = st.getInt(i);
                    break;
                case CellKind::Real:
                    cell.real = st.getDouble(i);
                    break;
            }
        }
        out.row(cells);
        ++rows;
    }
    out.end();
    return rows;
}

// Attempt 0 marks the start, so the timeout counts from the first retry of this wait rather than
// from each nap. Naps grow through 1, 2, 5, 10 and 20 ms and then stay at 20; attempt 7 sleeps
// kNapsMs[min(7, 4)], which is 20 ms. Returning false makes SQLite give up with SQLITE_BUSY.
bool Database::keepWaitingForLock(int attempt) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (attempt == 0)
        lockWaitStart_ = now;
    if (now - lockWaitStart_ >= milliseconds(lockTimeoutMs_))
        return false;
    if (WorkBudget* b = currentWorkBudget(); b && b->check(false) != WorkBudget::Stop::None)
        return false;
    // Short naps, so that a caller leaving or the server stopping is noticed soon.
    static constexpr int kNapsMs[] = {1, 2, 5, 10, 20};
    std::this_thread::sleep_for(milliseconds(kNapsMs[std::min(attempt, 4)]));
    return true;
}

Database::Database(const std::string& path, bool create, int lockTimeoutMs)
    : lockTimeoutMs_(lockTimeoutMs) {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string msg = "Veritabanı açılamadı (" + path + ")";
        std::string detail = db_ ? sqlite3_errmsg(db_) : "";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(msg + ": " + detail);
    }
    // The busy handler gets this Database, so the object must not move; copying is deleted and no
    // move is declared. foreign_keys holds per connection, so every new connection sets it.
    sqlite3_busy_handler(db_, &waitForLock, this);
    sqlite3_progress_handler(db_, kProgressSteps, &checkBudget, db_);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
}

Database::~Database() {
    sqlite3_close(db_);
}

Statement Database::prepare(std::string_view sql) {
    return Statement(db_, sql);
}

void Database::exec(std::string_view sql) {
    char* err = nullptr;
    const std::string s(sql);
    const int rc = sqlite3_exec(db_, s.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw DbError("SQL hatası: " + msg, rc & 0xff);
    }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    // The length is passed, so the text needs no closing NUL. Only the first statement in the text
    // is prepared, which is why SQL with several statements goes through exec.
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &st_, nullptr) != SQLITE_OK) {
        fail(db, "SQL hazırlanamadı");
    }
}

Statement::~Statement() {
    sqlite3_finalize(st_);
}

Statement& Statement::bind(int index, std::int64_t v) {
    if (sqlite3_bind_int64(st_, index, v) != SQLITE_OK)
        fail(db_, "bağlama");
    return *this;
}
Statement& Statement::bind(int index, double v) {
    if (sqlite3_bind_double(st_, index, v) != SQLITE_OK)
        fail(db_, "bağlama");
    return *this;
}
Statement& Statement::bind(int index, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string passed in may end right
    // after the call.
    if (sqlite3_bind_text(st_, index, v.data(), int(v.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        fail(db_, "bağlama");
    }
    return *this;
}
Statement& Statement::bindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob(st_, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        fail(db_, "bağlama");
    }
    return *this;
}
Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(st_, index) != SQLITE_OK)
        fail(db_, "bağlama");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db_, "SQL çalıştırılamadı");
}

void Statement::run() {
    while (step()) {
    }
}

// Clearing the bindings after the reset leaves every parameter NULL, so a reused statement cannot
// carry a value over from its last run.
void Statement::reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

// nested_ is decided before the depth is raised. The outermost BEGIN IMMEDIATE takes the write
// lock at once, so the busy handler waits here rather than at the first write.
Transaction::Transaction(Database& db) : db_(db), nested_(db.transactionDepth_ > 0) {
    db_.exec(nested_ ? "SAVEPOINT kv_inner" : "BEGIN IMMEDIATE");
    ++db_.transactionDepth_;
}

// The depth is lowered first so it stays right even if the rollback throws. Errors are swallowed
// because a destructor may run during unwinding. ROLLBACK TO leaves the savepoint open, so RELEASE
// follows to remove it.
Transaction::~Transaction() {
    --db_.transactionDepth_;
    if (!done_) {
        try {
            db_.exec(nested_ ? "ROLLBACK TO kv_inner; RELEASE kv_inner" : "ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    db_.exec(nested_ ? "RELEASE kv_inner" : "COMMIT");
    done_ = true;
}

}  // namespace kv::server
