/*
 * Keeps signed-in sessions and per-address failure counts in two hash maps. Each map is guarded by
 * its own mutex and bounded by a capacity fixed at construction. open stores a random hex token
 * with the user and the current steady-clock time. find refreshes that time on every hit and drops
 * an entry whose idle gap is too long, so expiry is lazy and makeRoom only sweeps when the table
 * is full. AttemptLimiter counts failures in a window that starts at an address's first failure,
 * and blocked reports the seconds left once the count reaches the limit.
 */
#include "Sessions.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace kv::server {

namespace {

std::string newToken() {
    // A negative result stops the session from opening. A repeated call after a successful one
    // only reports that libsodium is already set up.
    if (sodium_init() < 0)
        throw std::runtime_error("rastgele sayı kaynağı başlatılamadı");
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // Two hex digits per byte plus the NUL that sodium_bin2hex writes; the returned string leaves
    // the NUL out, giving 64 characters.
    char hex[2 * sizeof bytes + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string(hex, 2 * sizeof bytes);
}

}  // namespace

// A capacity of 0 is raised to 1, so makeRoom can always free a slot and open always stores its
// entry.
SessionTable::SessionTable(std::chrono::seconds idle, std::size_t capacity)
    : idle_(idle), capacity_(std::max<std::size_t>(capacity, 1)) {}

std::string SessionTable::open(int user) {
    std::string token = newToken();
    const auto now = SessionClock::now();
    std::lock_guard lock(m_);
    if (sessions_.size() >= capacity_)
        makeRoom(now);
    sessions_[token] = Entry{user, now};
    return token;
}

void SessionTable::makeRoom(SessionClock::time_point now) {
    // Expired sessions go first. Only when none has expired is the least recently used live
    // session evicted, which is at most one per open.
    std::erase_if(sessions_, [&](const auto& s) { return now - s.second.lastUsed > idle_; });
    if (sessions_.size() < capacity_)
        return;
    const auto oldest = std::min_element(sessions_.begin(), sessions_.end(), [](auto& a, auto& b) {
        return a.second.lastUsed < b.second.lastUsed;
    });
    sessions_.erase(oldest);
}

std::optional<int> SessionTable::find(const std::string& token) {
    const auto now = SessionClock::now();
    std::lock_guard lock(m_);
    const auto it = sessions_.find(token);
    if (it == sessions_.end())
        return std::nullopt;
    // Strictly greater: a session last used exactly idle_ ago is still live and gets refreshed.
    if (now - it->second.lastUsed > idle_) {
        sessions_.erase(it);
        return std::nullopt;
    }
    it->second.lastUsed = now;
    return it->second.user;
}

void SessionTable::close(const std::string& token) {
    std::lock_guard lock(m_);
    sessions_.erase(token);
}

std::size_t SessionTable::size() const {
    std::lock_guard lock(m_);
    return sessions_.size();
}

AttemptLimiter::AttemptLimiter(int limit, std::chrono::seconds window, std::size_t capacity)
    : limit_(std::max(limit, 1)), window_(window), capacity_(std::max<std::size_t>(capacity, 1)) {}

std::optional<std::chrono::seconds> AttemptLimiter::blocked(const std::string& address) {
    const auto now = SessionClock::now();
    std::lock_guard lock(m_);
    const auto it = addresses_.find(address);
    if (it == addresses_.end())
        return std::nullopt;
    const auto end = it->second.start + window_;
    if (now >= end) {
        addresses_.erase(it);
        return std::nullopt;
    }
    if (it->second.failures < limit_)
        return std::nullopt;
    // Rounded up, so 0.2 s left is reported as 1 s rather than 0.
    return std::chrono::ceil<std::chrono::seconds>(end - now);
}

void AttemptLimiter::failed(const std::string& address) {
    const auto now = SessionClock::now();
    std::lock_guard lock(m_);
    auto it = addresses_.find(address);
    // A failure after the window has passed drops the old entry, so it starts a fresh window with
    // a count of 1.
    if (it != addresses_.end() && now >= it->second.start + window_) {
        addresses_.erase(it);
        it = addresses_.end();
    }
    if (it == addresses_.end()) {
        if (addresses_.size() >= capacity_) {
            std::erase_if(addresses_,
                          [&](const auto& a) { return now >= a.second.start + window_; });
        }
        if (addresses_.size() >= capacity_) {
            // The entry whose window began earliest is evicted, even if that address is blocked
            // right now.
            addresses_.erase(
                std::min_element(addresses_.begin(), addresses_.end(),
                                 [](auto& a, auto& b) { return a.second.start < b.second.start; }));
        }
        it = addresses_.emplace(address, Entry{0, now}).first;
    }
    ++it->second.failures;
}

}  // namespace kv::server
