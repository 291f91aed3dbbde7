/*
 * Throttles callers with counters kept per key. AttemptLimiter counts events in a fixed window for
 * each key, AccountDelay makes an account wait longer as its failures grow, and HashGate bounds
 * how many hashes run and wait at once. Each guards its own state with its own mutex. The maps are
 * capped in size and, when full, drop expired entries first and then those that limit least.
 * CallerLimits builds one of each limiter from the configured limits and windows.
 */
#include "sessions/CallerLimits.h"

#include <algorithm>

namespace kv::server {

using std::chrono::seconds;

// A limit or capacity below 1 is raised to 1, so a zero limit still allows one event per window.
AttemptLimiter::AttemptLimiter(int limit, seconds window, std::size_t capacity)
    : limit_(std::max(limit, 1)), window_(window), capacity_(std::max<std::size_t>(capacity, 1)) {}

// Finds or makes the key's entry, and drops an entry whose window has passed so that a new window
// starts now. When the table is full it first removes expired keys, then the under-limit key whose
// window started first; if every key is at its limit it returns end and nothing is counted.
AttemptLimiter::Table::iterator AttemptLimiter::entry(const std::string& key,
                                                      LimitClock::time_point now) {
    auto it = keys_.find(key);
    if (it != keys_.end() && now >= it->second.start + window_) {
        keys_.erase(it);
        it = keys_.end();
    }
    if (it != keys_.end())
        return it;
    if (keys_.size() >= capacity_)
        std::erase_if(keys_, [&](const auto& k) { return now >= k.second.start + window_; });
    if (keys_.size() >= capacity_) {
        // The key under its limit whose window started first; a key over its limit stays.
        auto oldest = keys_.end();
        for (auto k = keys_.begin(); k != keys_.end(); ++k) {
            if (k->second.events < limit_ &&
                (oldest == keys_.end() || k->second.start < oldest->second.start)) {
                oldest = k;
            }
        }
        if (oldest == keys_.end())
            return keys_.end();
        keys_.erase(oldest);
    }
    return keys_.emplace(key, Entry{0, now}).first;
}

// Only reads, and does not count. An unknown, expired or under-limit key is not blocked, and the
// time left is rounded up, so 2.1 s left reports 3 s.
std::optional<seconds> AttemptLimiter::blocked(const std::string& key) {
    const auto now = LimitClock::now();
    std::lock_guard lock(m_);
    const auto it = keys_.find(key);
    if (it == keys_.end())
        return std::nullopt;
    const auto end = it->second.start + window_;
    if (now >= end) {
        keys_.erase(it);
        return std::nullopt;
    }
    if (it->second.events < limit_)
        return std::nullopt;
    return std::chrono::ceil<seconds>(end - now);
}

// Returns false only when a table full of keys at their limit leaves no room to record this key.
bool AttemptLimiter::failed(const std::string& key) {
    std::lock_guard lock(m_);
    const auto it = entry(key, LimitClock::now());
    if (it == keys_.end())
        return false;
    ++it->second.events;
    return true;
}

// Counts one event unless the key is at its limit. With limit 3, the fourth call in a window gets
// the seconds left; a full table answers with the whole window.
std::optional<seconds> AttemptLimiter::take(const std::string& key) {
    const auto now = LimitClock::now();
    std::lock_guard lock(m_);
    const auto it = entry(key, now);
    if (it == keys_.end())
        return window_;
    if (it->second.events >= limit_)
        return std::chrono::ceil<seconds>(it->second.start + window_ - now);
    ++it->second.events;
    return std::nullopt;
}

void AttemptLimiter::clear(const std::string& key) {
    std::lock_guard lock(m_);
    keys_.erase(key);
}

std::size_t AttemptLimiter::size() {
    std::lock_guard lock(m_);
    return keys_.size();
}

namespace {
constexpr auto kAccountMemory = std::chrono::hours(1);
}

// free may be zero, so the first failure already brings a wait.
AccountDelay::AccountDelay(int free, seconds longest, std::size_t capacity)
    : free_(std::max(free, 0)), longest_(longest), capacity_(std::max<std::size_t>(capacity, 1)) {}

std::chrono::milliseconds AccountDelay::delay(const std::string& account) {
    const auto now = LimitClock::now();
    std::lock_guard lock(m_);
    const auto it = accounts_.find(account);
    if (it == accounts_.end())
        return {};
    // An account with no failure for over an hour is forgotten, and its count starts again.
    if (now - it->second.last > kAccountMemory) {
        accounts_.erase(it);
        return {};
    }
    // With free 3, failures 1 and 2 wait nothing, failure 3 waits 1 s, 4 waits 2 s and 5 waits 4
    // s; the shift stops at 20 before the longest wait caps it.
    const int over = it->second.failures - free_;
    if (over < 0)
        return {};
    // 1 s, 2 s, 4 s ... and no more than the longest wait.
    const auto wait = std::chrono::milliseconds(1000) * (1LL << std::min(over, 20));
    return std::min<std::chrono::milliseconds>(wait, longest_);
}

void AccountDelay::failed(const std::string& account) {
    const auto now = LimitClock::now();
    std::lock_guard lock(m_);
    auto it = accounts_.find(account);
    if (it == accounts_.end()) {
        if (accounts_.size() >= capacity_)
            std::erase_if(accounts_,
                          [&](const auto& a) { return now - a.second.last > kAccountMemory; });
        if (accounts_.size() >= capacity_) {
            // The account with the fewest failures makes room; one that waits stays.
            auto fewest = std::min_element(
                accounts_.begin(), accounts_.end(),
                [](auto& a, auto& b) { return a.second.failures < b.second.failures; });
            // If even the fewest failures exceed free, every account in the table is waiting and
            // the new one is not recorded.
            if (fewest->second.failures > free_)
                return;
            accounts_.erase(fewest);
        }
        it = accounts_.emplace(account, Entry{}).first;
    }
    ++it->second.failures;
    it->second.last = now;
}

void AccountDelay::succeeded(const std::string& account) {
    std::lock_guard lock(m_);
    accounts_.erase(account);
}

HashGate::HashGate(int running, int waiting)
    : running_(std::max(running, 1)), waiting_(std::max(waiting, 0)) {}

// Returns an empty Slot at once when every running place is taken and the queue is full; otherwise
// it waits for a place, and the Slot gives the place back when destroyed.
HashGate::Slot HashGate::enter() {
    std::unique_lock lock(m_);
    if (inside_ >= running_) {
        if (queued_ >= waiting_)
            return Slot(nullptr);
        ++queued_;
        cv_.wait(lock, [this] { return inside_ < running_; });
        --queued_;
    }
    ++inside_;
    return Slot(this);
}

HashGate::Slot::~Slot() {
    if (!g_)
        return;
    {
        std::lock_guard lock(g_->m_);
        --g_->inside_;
    }
    // The notify comes after the lock is released and wakes one waiter, which checks inside_ again
    // under the lock.
    g_->cv_.notify_one();
}

// The windows for account requests, forgotten passwords and mails are fixed at one hour or one
// day; only the failure and lookup windows come from the arguments.
CallerLimits::CallerLimits(int attemptLimit, seconds attemptWindow, OpenLimits o)
    : open(o),
      failures(attemptLimit, attemptWindow),
      lookupsPerAddress(o.lookupsPerAddress, o.lookupWindow),
      lookupsPerSession(o.lookupsPerSession, o.lookupWindow),
      accountRequestsPerAddress(o.accountRequestsPerAddress, std::chrono::hours(1)),
      accountRequestsPerWorkstation(o.accountRequestsPerWorkstation, std::chrono::hours(24)),
      accountRequestsAll(o.accountRequestsPerDay, std::chrono::hours(24)),
      forgottenPerAddress(o.forgottenPerAddress, std::chrono::hours(1)),
      forgottenPerWorkstation(o.forgottenPerWorkstation, std::chrono::hours(24)),
      mailsPerSession(o.mailsPerSession, std::chrono::hours(1)),
      mailsPerAddress(o.mailsPerAddress, std::chrono::hours(1)),
      hashing(o.hashesRunning, o.hashesWaiting) {}

}  // namespace kv::server
