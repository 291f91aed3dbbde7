/*
 * Makes session tokens and digests of remembered sign-in keys with libsodium, and keeps open
 * sessions in a mutex-guarded map from token to user, generation and last use. open draws its
 * token before taking the lock and evicts only when the table is full. find renews a session's
 * last use, or removes it once it has been idle too long. Expired sessions otherwise stay until
 * find meets them or makeRoom sweeps them.
 */
#include "sessions/Sessions.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace kv::server {

std::string newSecret() {
    // sodium_init is called on every call; it returns 1 when libsodium is already initialised, and
    // only a negative result means failure.
    if (sodium_init() < 0)
        throw std::runtime_error("rastgele sayı kaynağı başlatılamadı");
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // Two digits per byte plus the terminating NUL that sodium_bin2hex writes; the returned string
    // leaves the NUL out, so 32 bytes give 64 digits.
    char hex[2 * sizeof bytes + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string(hex, 2 * sizeof bytes);
}

std::string secretDigest(std::string_view secret) {
    if (sodium_init() < 0)
        throw std::runtime_error("özet işlevi başlatılamadı");
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size());
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, 2 * sizeof digest);
}

SessionTable::SessionTable(std::chrono::seconds idle, std::size_t capacity)
    : idle_(idle), capacity_(std::max<std::size_t>(capacity, 1)) {}

std::string SessionTable::open(int user, qint64 generation) {
    std::string token = newSecret();
    const auto now = SessionClock::now();
    std::lock_guard lock(m_);
    // Room is made only when the table is full, so after makeRoom it holds at most capacity − 1
    // entries and the new session brings it back to capacity.
    if (sessions_.size() >= capacity_)
        makeRoom(now);
    sessions_[token] = Entry{OpenSession{user, generation}, now};
    return token;
}

void SessionTable::makeRoom(SessionClock::time_point now) {
    // Strictly greater than idle_, as in find: a session used exactly idle_ ago is kept.
    std::erase_if(sessions_, [&](const auto& s) { return now - s.second.lastUsed > idle_; });
    if (sessions_.size() < capacity_)
        return;
    // A linear scan, reached only when no session had expired.
    const auto oldest = std::min_element(sessions_.begin(), sessions_.end(), [](auto& a, auto& b) {
        return a.second.lastUsed < b.second.lastUsed;
    });
    sessions_.erase(oldest);
}

std::optional<OpenSession> SessionTable::find(const std::string& token) {
    const auto now = SessionClock::now();
    std::lock_guard lock(m_);
    const auto it = sessions_.find(token);
    if (it == sessions_.end())
        return std::nullopt;
    if (now - it->second.lastUsed > idle_) {
        sessions_.erase(it);
        return std::nullopt;
    }
    // Each successful find moves the idle deadline forward, so a session in steady use never
    // expires.
    it->second.lastUsed = now;
    return it->second.session;
}

void SessionTable::close(const std::string& token) {
    std::lock_guard lock(m_);
    sessions_.erase(token);
}

std::size_t SessionTable::size() const {
    std::lock_guard lock(m_);
    return sessions_.size();
}

}  // namespace kv::server
