// Who is calling: the sessions opened by signing in, and the limit on failed sign-ins and
// workstation lookups per caller address. Both live in memory only: a restart ends every
// session (the client signs in again by itself) and forgets the failures.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kv::server {

using SessionClock = std::chrono::steady_clock;

// Open sessions by their token. A session names only its user: what the user may do is read
// afresh from the storage at each call, so an account deactivated meanwhile stops at once.
class SessionTable {
  public:
    // Sessions unused for `idle` expire; at most `capacity` are kept (when full, expired ones
    // go first, then the one unused the longest).
    explicit SessionTable(std::chrono::seconds idle, std::size_t capacity = 100000);

    // A new session for the user; returns its token (64 hexadecimal digits of randomness).
    std::string open(int user);
    // The user of a live session, which counts as used now; nullopt for an unknown or expired
    // token (an expired one is removed).
    std::optional<int> find(const std::string& token);
    // Ends a session (an unknown token is ignored).
    void close(const std::string& token);
    std::chrono::seconds idleLimit() const { return idle_; }
    std::size_t size() const;

  private:
    struct Entry {
        int user = 0;
        SessionClock::time_point lastUsed;
    };
    void makeRoom(SessionClock::time_point now);

    const std::chrono::seconds idle_;
    const std::size_t capacity_;
    mutable std::mutex m_;
    std::unordered_map<std::string, Entry> sessions_;
};

// Failed attempts per caller address in a fixed window: after `limit` failures an address is
// refused until its window has passed. The table holds at most `capacity` addresses; when it
// is full the address whose window started first makes room.
class AttemptLimiter {
  public:
    AttemptLimiter(int limit, std::chrono::seconds window, std::size_t capacity = 4096);

    // Whether the address is refused now; the time left until it may try again.
    std::optional<std::chrono::seconds> blocked(const std::string& address);
    // Counts a failed attempt of the address.
    void failed(const std::string& address);
    int limit() const { return limit_; }
    std::chrono::seconds window() const { return window_; }

  private:
    struct Entry {
        int failures = 0;
        SessionClock::time_point start;
    };
    const int limit_;
    const std::chrono::seconds window_;
    const std::size_t capacity_;
    std::mutex m_;
    std::unordered_map<std::string, Entry> addresses_;
};

}  // namespace kv::server
