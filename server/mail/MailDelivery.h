// Delivery of the outbox: a worker thread of `serve` takes the mails that are due, hands each
// to the configured SMTP relay (libcurl) and records the outcome in the store. A failed
// attempt is retried after a back-off that doubles up to a cap; the state lives in the store,
// so a restart loses nothing and an attempt cut short by a crash is made again (a mail may
// then arrive twice, with the same Message-ID, never not at all).
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "storage/Storage.h"

namespace kv::server {

// The relay and the addresses; read from serve's options at start.
struct SmtpSettings {
    std::string url;                           // smtp://HOST[:PORT] or smtps://HOST[:PORT]
    QString from;                              // the envelope sender and From
    QString to;                                // the distributor's address
    bool requireTls = false;                   // STARTTLS, and no sending without it
    std::string user, password;                // login; none when user is empty
    std::string caFile;                        // certificates to trust instead of the system's
    std::chrono::milliseconds timeout{60000};  // one attempt at most
};

// How failed attempts are retried: after base, 2 × base, 4 × base ... but never later than
// cap. A permanent refusal (a 5xx answer) gives the mail up once it has had `permanentAttempts`
// attempts; any other failure (4xx, no connection, time-out) is retried as long as it takes.
struct RetryPolicy {
    std::chrono::milliseconds base{60000};
    std::chrono::milliseconds cap{3600000};
    int permanentAttempts = 5;

    // The wait after the attempt with this number (1 the first).
    std::chrono::milliseconds delayAfter(int attempt) const;
};

// The outcome of one attempt at the relay.
struct SendOutcome {
    enum class Kind { Sent, Transient, Permanent, Stopped };
    Kind kind = Kind::Sent;
    QString error;  // the relay's answer or the transfer's failure, for the outbox listing
};

// libcurl's process-wide set-up, for as long as the object lives: made once, before any thread
// that sends.
class SmtpLibrary {
  public:
    SmtpLibrary();
    ~SmtpLibrary();
    SmtpLibrary(const SmtpLibrary&) = delete;
    SmtpLibrary& operator=(const SmtpLibrary&) = delete;
};

// One SMTP transfer through libcurl (an SmtpLibrary must be alive).
class SmtpRelay {
  public:
    explicit SmtpRelay(SmtpSettings settings) : settings_(std::move(settings)) {}
    const SmtpSettings& settings() const { return settings_; }
    // Sends the message; gives up with Stopped as soon as `stop` is raised.
    SendOutcome send(const QByteArray& message, const std::atomic<bool>& stop) const;

  private:
    SmtpSettings settings_;
};

class MailDelivery {
  public:
    MailDelivery(Storage& storage, SmtpSettings settings, RetryPolicy retry);
    ~MailDelivery();
    MailDelivery(const MailDelivery&) = delete;
    MailDelivery& operator=(const MailDelivery&) = delete;

    void start();
    // A mail was stored: look for due mails now.
    void wake();
    // Stops a transfer under way (the mail stays queued, due at once) and waits for the thread.
    void requestStop();
    void stop();

  private:
    void run();
    void deliver(const MailRow& mail);
    // Waits until `until` (wall clock, ms since the epoch), a wake-up or the stop.
    void waitUntil(std::optional<qint64> until);

    Storage& storage_;
    SmtpRelay relay_;
    RetryPolicy retry_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool woken_ = false;
    std::atomic<bool> stopping_{false};
};

}  // namespace kv::server
