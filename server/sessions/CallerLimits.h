// What one caller may start on the server: failed sign-ins per address, attempts per account,
// the calls open to all (lookups, account requests, forgotten passwords) per address, per
// session and per workstation named, and the password hashing that callers without a session
// can set off. All of it lives in memory: a restart forgets it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace kv::server {

using LimitClock = std::chrono::steady_clock;

// Events per key in a fixed window: once a key has `limit` events in its window it is over
// its limit until the window has passed. The table holds at most `capacity` keys; to make
// room it drops keys whose window has passed, then the key under its limit whose window
// started first, but never a key still over its limit (dropping it would lift the limit).
class AttemptLimiter {
  public:
    AttemptLimiter(int limit, std::chrono::seconds window, std::size_t capacity = 65536);

    // Whether the key is over its limit now; the time left until its window ends.
    std::optional<std::chrono::seconds> blocked(const std::string& key);
    // Counts an event of the key. False when the table has no room for a new key (every key
    // in it is over its limit): the event is not counted.
    bool failed(const std::string& key);
    // An event that is allowed only under the limit: counts it and answers nothing, or answers
    // the time left when the key is over its limit (or the table has no room for it), without
    // counting.
    std::optional<std::chrono::seconds> take(const std::string& key);
    // Forgets the key's events (a correct sign-in).
    void clear(const std::string& key);

    int limit() const { return limit_; }
    std::chrono::seconds window() const { return window_; }
    std::size_t size();

  private:
    struct Entry {
        int events = 0;
        LimitClock::time_point start;
    };
    using Table = std::unordered_map<std::string, Entry>;
    // The key's live entry, made when there is room; end() when there is none.
    Table::iterator entry(const std::string& key, LimitClock::time_point now);

    const int limit_;
    const std::chrono::seconds window_;
    const std::size_t capacity_;
    std::mutex m_;
    Table keys_;
};

// Failed password attempts per account, from wherever they come: after `free` failures each
// further attempt on the account waits before its password is checked, 1 s for the first,
// doubling with each further failure up to `longest`. Nothing is refused; a correct password clears
// the account. The failures of an account are forgotten an hour after its last one.
class AccountDelay {
  public:
    explicit AccountDelay(int free = 5, std::chrono::seconds longest = std::chrono::seconds(30),
                          std::size_t capacity = 65536);

    // How long an attempt on the account waits before its password is checked.
    std::chrono::milliseconds delay(const std::string& account);
    void failed(const std::string& account);
    void succeeded(const std::string& account);

  private:
    struct Entry {
        int failures = 0;
        LimitClock::time_point last;
    };
    const int free_;
    const std::chrono::seconds longest_;
    const std::size_t capacity_;
    std::mutex m_;
    std::unordered_map<std::string, Entry> accounts_;
};

// Password hashing that callers may set off: at most `running` at once and `waiting` more
// queued; beyond that a caller is refused at once (each hash takes 64 MiB and a tenth of a
// second of a core).
class HashGate {
  public:
    HashGate(int running, int waiting);

    class Slot {
      public:
        explicit Slot(HashGate* g) : g_(g) {}
        Slot(Slot&& o) noexcept : g_(std::exchange(o.g_, nullptr)) {}
        Slot(const Slot&) = delete;
        ~Slot();
        explicit operator bool() const { return g_ != nullptr; }

      private:
        HashGate* g_;
    };
    // A slot to hash in, waiting for one when all run; an empty slot when the queue is full.
    Slot enter();

  private:
    const int running_, waiting_;
    std::mutex m_;
    std::condition_variable cv_;
    int inside_ = 0, queued_ = 0;
};

// The limits of the callers of open methods and of mails, as the server runs with them.
struct OpenLimits {
    // Lookups of the workstation's user (BuyukGetir) per address without a session, and per
    // session with one.
    int lookupsPerAddress = 60;
    int lookupsPerSession = 20;
    std::chrono::seconds lookupWindow{600};
    // Account requests of unknown workstations (MailGonserCari): per address an hour, per
    // workstation named and in all a day.
    int accountRequestsPerAddress = 5;
    int accountRequestsPerWorkstation = 3;
    int accountRequestsPerDay = 200;
    // Forgotten-password requests (SifremiUnuttum): per address an hour, per workstation a day.
    int forgottenPerAddress = 5;
    int forgottenPerWorkstation = 3;
    // Mails of signed-in users (MailGonserCariNormal): per session and per address an hour.
    int mailsPerSession = 30;
    int mailsPerAddress = 60;
    // Password hashes of requested passwords (in mails) running at once, and waiting. Each
    // holds a worker of the calls while it runs or waits.
    int hashesRunning = 1;
    int hashesWaiting = 0;
};

// Every limit a call may meet, one object for the server.
class CallerLimits {
  public:
    // `attemptLimit` failed sign-ins or lookups of unknown workstations in `attemptWindow`
    // make an address wait for the rest of the window.
    CallerLimits(int attemptLimit, std::chrono::seconds attemptWindow, OpenLimits open = {});

    const OpenLimits open;
    AttemptLimiter failures;  // failed sign-ins and lookups of unknown workstations per address
    AccountDelay accounts;
    AttemptLimiter lookupsPerAddress, lookupsPerSession;
    AttemptLimiter accountRequestsPerAddress, accountRequestsPerWorkstation, accountRequestsAll;
    AttemptLimiter forgottenPerAddress, forgottenPerWorkstation;
    AttemptLimiter mailsPerSession, mailsPerAddress;
    HashGate hashing;
};

}  // namespace kv::server
