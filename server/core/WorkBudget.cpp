/*
 * Keeps the current thread's budget in a thread-local pointer that BudgetScope sets and restores,
 * and decides once why a budget's work must stop.
 */
#include "core/WorkBudget.h"

namespace kv::server {

namespace {
thread_local WorkBudget* tCurrent = nullptr;
}

WorkBudget::Stop WorkBudget::check(bool withDeadline) {
    // Once a reason is found it sticks, whatever the flags or the clock do later.
    if (stopped != Stop::None)
        return stopped;
    if (serverStopping && serverStopping->load(std::memory_order_relaxed))
        stopped = Stop::ServerStopping;
    else if (callerGone && callerGone->load(std::memory_order_relaxed))
        stopped = Stop::CallerGone;
    else if (withDeadline && Clock::now() >= deadline)
        stopped = Stop::Deadline;
    return stopped;
}

WorkBudget* currentWorkBudget() {
    return tCurrent;
}

BudgetScope::BudgetScope(WorkBudget& budget) : previous_(tCurrent) {
    tCurrent = &budget;
}

BudgetScope::~BudgetScope() {
    tCurrent = previous_;
}

}  // namespace kv::server
