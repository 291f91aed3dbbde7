// What bounds the storage work of one call: a deadline for its reads, and the two events that
// end it early (the caller has gone away, the server is stopping). The call a thread works on
// installs its budget for as long as it runs (BudgetScope); the SQLite connections consult it
// while a statement steps (Sqlite.cpp) and stop a read whose budget has run out.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace kv::server {

struct WorkBudget {
    using Clock = std::chrono::steady_clock;
    enum class Stop { None, Deadline, CallerGone, ServerStopping };

    Clock::time_point deadline = Clock::time_point::max();
    std::shared_ptr<const std::atomic<bool>> callerGone;  // raised by the connection
    const std::atomic<bool>* serverStopping = nullptr;
    // Why the work was stopped: the first reason check() found.
    Stop stopped = Stop::None;

    // Whether the work must stop now, and why (remembered in `stopped`). A wait for a lock
    // asks without the deadline: the lock time-out bounds it.
    Stop check(bool withDeadline = true);
};

// The budget of the call running on this thread, or nullptr outside a call.
WorkBudget* currentWorkBudget();

class BudgetScope {
  public:
    explicit BudgetScope(WorkBudget& budget);
    ~BudgetScope();
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

  private:
    WorkBudget* previous_;
};

}  // namespace kv::server
