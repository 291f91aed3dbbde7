// Who is calling: the sessions opened by signing in. They live in memory only: a restart ends
// every session (the client signs in again by itself). What callers may do is limited in
// CallerLimits.h.
#pragma once

#include <QtGlobal>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kv::server {

using SessionClock = std::chrono::steady_clock;

// 64 hexadecimal digits of randomness: a session's token, a remembered sign-in's key.
std::string newSecret();
// The SHA-256 digest of a secret in 64 lower-case hexadecimal digits: what the database keeps
// of a remembered sign-in's key (the key itself is random enough that a slow hash adds nothing).
std::string secretDigest(std::string_view secret);

// How long a remembered sign-in holds: a workstation signs in with its key for 90 days after
// the password was last typed there.
inline constexpr std::chrono::hours kDeviceKeyLifetime{24 * 90};

// A live session: its user, and the user's credential generation when it opened (a password
// changed or an account closed since raises the stored generation and so ends the session).
struct OpenSession {
    int user = 0;
    qint64 generation = 0;
};

// Open sessions by their token. A session names only its user: what the user may do is read
// afresh from the storage at each call, so an account deactivated meanwhile stops at once.
class SessionTable {
  public:
    // Sessions unused for `idle` expire; at most `capacity` are kept (when full, expired ones
    // go first, then the one unused the longest).
    explicit SessionTable(std::chrono::seconds idle, std::size_t capacity = 100000);

    // A new session for the user; returns its token (64 hexadecimal digits of randomness).
    std::string open(int user, qint64 generation);
    // A live session, which counts as used now; nullopt for an unknown or expired token (an
    // expired one is removed).
    std::optional<OpenSession> find(const std::string& token);
    // Ends a session (an unknown token is ignored).
    void close(const std::string& token);
    std::chrono::seconds idleLimit() const { return idle_; }
    std::size_t size() const;

  private:
    struct Entry {
        OpenSession session;
        SessionClock::time_point lastUsed;
    };
    void makeRoom(SessionClock::time_point now);

    const std::chrono::seconds idle_;
    const std::size_t capacity_;
    mutable std::mutex m_;
    std::unordered_map<std::string, Entry> sessions_;
};

}  // namespace kv::server
