/*
 * Runs the outbox worker. run claims one due mail at a time from storage and hands it to
 * SmtpRelay::send, then deliver records the outcome as delivered, failed with a next attempt time,
 * or given up. Between claims the thread sleeps on cv_ until the next due time, a wake() or a
 * stop. stopping_ is shared by the loop, by the transfer (which polls it) and by deliver's retry
 * wait. SmtpRelay drives libcurl through a multi handle, so that a stop can cut a transfer short
 * within one poll interval.
 */
#include "mail/MailDelivery.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>

#include "core/ServerLog.h"
#include "mail/MailMessage.h"

namespace kv::server {

namespace {

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

struct Upload {
    const QByteArray& data;
    qsizetype pos = 0;
};

// This is libcurl's upload callback: it copies at most size × count bytes from where the last call
// ended. Once pos reaches the end it returns 0, which tells libcurl the message is complete.
size_t readChunk(char* buffer, size_t size, size_t count, void* p) {
    auto* u = static_cast<Upload*>(p);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), u->data.size() - u->pos);
    std::copy_n(u->data.constData() + u->pos, n, buffer);
    u->pos += n;
    return size_t(n);
}

// The relay's last refusal (a reply of 400 or more), as it said it.
struct Replies {
    std::string lastRefusal;
    int lastRefusalCode = 0;
};

// In verbose mode libcurl reports each reply line of the relay as incoming header data. A line
// starting with three digits of 400 or more is kept, cut to 300 characters, so a later refusal
// replaces an earlier one: a 450 after a 550 leaves 450.
int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* p) {
    if (type != CURLINFO_HEADER_IN || size < 3)
        return 0;
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.size() >= 3 && std::isdigit((unsigned char)line[0]) &&
        std::isdigit((unsigned char)line[1]) && std::isdigit((unsigned char)line[2])) {
        const int code = std::stoi(line.substr(0, 3));
        if (code >= 400) {
            auto* r = static_cast<Replies*>(p);
            r->lastRefusal = line.substr(0, 300);
            r->lastRefusalCode = code;
        }
    }
    return 0;
}

// The transfer's socket, so that a stop can shut it down: libcurl would otherwise say QUIT to
// a relay that does not answer and wait for its reply.
int noteSocket(void* p, curl_socket_t fd, curlsocktype) {
    *static_cast<curl_socket_t*>(p) = fd;
    return CURL_SOCKOPT_OK;
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The relay's replies and the mails' subjects come from outside: written as loggable() makes
// them, so that no line break of theirs can forge a line.
void logDelivery(const std::string& line) {
    std::cerr << loggable(line) << std::endl;
}

}  // namespace

SmtpLibrary::SmtpLibrary() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}
SmtpLibrary::~SmtpLibrary() {
    curl_global_cleanup();
}

// Doubles base (attempt − 1) times and stops early once cap is reached, so d cannot grow without
// bound. With base 60 s and cap 1 h, attempt 1 waits 60 s and attempt 3 waits 240 s. Attempt 7
// would wait 3840 s and is cut to 3600 s. An attempt of 0 or less gives base.
std::chrono::milliseconds RetryPolicy::delayAfter(int attempt) const {
    std::chrono::milliseconds d = base;
    for (int i = 1; i < attempt && d < cap; ++i)
        d *= 2;
    return std::min(d, cap);
}

SendOutcome SmtpRelay::send(const QByteArray& message, const std::atomic<bool>& stop) const {
    // A multi handle is used even for one transfer, so that the loop below can poll in short steps
    // and check `stop` between them.
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    // A failed set-up counts as transient, so the mail is tried again later.
    if (!easy || !multi)
        return {SendOutcome::Kind::Transient, QStringLiteral("libcurl başlatılamadı")};
    const SmtpSettings& s = settings_;
    const std::string from = "<" + s.from.toStdString() + ">";
    std::unique_ptr<curl_slist, ListDeleter> rcpt(
        curl_slist_append(nullptr, ("<" + s.to.toStdString() + ">").c_str()));
    // These live on this stack frame and are handed to libcurl by pointer; the transfer is removed
    // from the multi handle before the function returns, so they outlive it.
    Upload upload{message};
    Replies replies;
    char error[CURL_ERROR_SIZE] = "";
    curl_socket_t socket = CURL_SOCKET_BAD;
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
    // Only SMTP and SMTPS are allowed, so a URL of any other scheme fails instead of being
    // fetched.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &readChunk);
    curl_easy_setopt(e, CURLOPT_READDATA, &upload);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // libcurl then uses no signals for its timeouts, which matters because sending runs on a
    // worker thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &noteSocket);
    curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, &socket);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error);
    // The whole attempt is bounded by the timeout; the reply wait below is the same time in
    // seconds and at least 1, so 60000 ms gives 60 s and 500 ms gives 1 s.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(s.timeout.count()));
    // Also the wait for the reply to QUIT when a failed connection is closed.
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(std::max<long long>(1, s.timeout.count() / 1000)));
    // The connect phase gets the attempt's timeout, but at most 30 s.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     long(std::min<long long>(s.timeout.count(), 30000)));
    // The replies are watched to tell a relay's refusal (and its words) from a broken transfer.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &watchReplies);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &replies);
    // With CURLUSESSL_ALL the transfer fails when TLS cannot be set up, instead of going on in
    // plain text.
    if (s.requireTls)
        curl_easy_setopt(e, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!s.caFile.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, s.caFile.c_str());
    if (!s.user.empty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, s.user.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, s.password.c_str());
    }

    curl_multi_add_handle(multi.get(), e);
    int running = 1;
    bool stopped = false;
    // A multi error leaves the loop with the transfer possibly unfinished; that shows below as a
    // missing DONE message.
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (!running)
            break;
        // Stop is checked only while the transfer is still running, so a transfer that finished in
        // the same step is judged by its result rather than reported as Stopped.
        if (stop.load()) {
            stopped = true;
            break;
        }
        // Short polls, so that a stop is noticed within a quarter of a second.
        curl_multi_poll(multi.get(), nullptr, 0, 250, nullptr);
    }
    CURLcode rc = CURLE_OK;
    bool done = false;
    int left = 0;
    // done stays false when the loop ended by a stop or a multi error before the transfer
    // completed.
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
        if (msg->msg == CURLMSG_DONE) {
            rc = msg->data.result;
            done = true;
        }
    }
    // The socket is shut down before the handle is removed, so libcurl's closing of the connection
    // fails at once instead of waiting for the relay. The socket is known only once libcurl has
    // created it.
    if (stopped && !done && socket != CURL_SOCKET_BAD)
        ::shutdown(socket, SHUT_RDWR);
    curl_multi_remove_handle(multi.get(), e);
    if (stopped && !done)
        return {SendOutcome::Kind::Stopped,
                QStringLiteral("Gönderim, sunucu durdurulurken yarıda kesildi")};
    if (!done)
        return {SendOutcome::Kind::Transient, QStringLiteral("libcurl aktarımı tamamlanmadı")};
    if (rc == CURLE_OK)
        return {SendOutcome::Kind::Sent, {}};
    // A relay refusal is reported in the relay's own words; otherwise the text comes from
    // libcurl's error buffer, or from the generic text for the code when the buffer is empty.
    QString why;
    if (!replies.lastRefusal.empty()) {
        why = QStringLiteral("Aktarıcı reddetti: %1")
                  .arg(QString::fromStdString(replies.lastRefusal));
    } else {
        why = QStringLiteral("Aktarıcıya iletilemedi: %1")
                  .arg(QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)));
    }
    // Only a 5xx refusal is permanent; a 4xx refusal, a failure with no refusal (code 0) or a
    // broken connection stays transient.
    const bool permanent = replies.lastRefusalCode >= 500 && replies.lastRefusalCode < 600;
    return {permanent ? SendOutcome::Kind::Permanent : SendOutcome::Kind::Transient, why};
}

MailDelivery::MailDelivery(Storage& storage, SmtpSettings settings, RetryPolicy retry)
    : storage_(storage), relay_(std::move(settings)), retry_(retry) {}

MailDelivery::~MailDelivery() {
    stop();
}

void MailDelivery::start() {
    thread_ = std::thread([this] { run(); });
}

// woken_ is set under m_, so a wake that comes between the waiter's checks is not lost; waitUntil
// clears it again.
void MailDelivery::wake() {
    {
        std::lock_guard lock(m_);
        woken_ = true;
    }
    cv_.notify_one();
}

// stopping_ is set under m_ so that the condition's check cannot miss it; a transfer under way
// sees it at its next poll.
void MailDelivery::requestStop() {
    {
        std::lock_guard lock(m_);
        stopping_ = true;
    }
    cv_.notify_one();
}

void MailDelivery::stop() {
    requestStop();
    if (thread_.joinable())
        thread_.join();
}

// An `until` already past clamps to 0, and the function returns after checking the flags. With
// nothing due, it waits a minute and looks again. A due time 90 s away is waited for in steps of
// at most 60 s.
void MailDelivery::waitUntil(std::optional<qint64> until) {
    // Never longer than a minute: the wall clock may jump.
    qint64 wait = 60000;
    if (until)
        wait = std::clamp<qint64>(*until - nowMs(), 0, wait);
    std::unique_lock lock(m_);
    cv_.wait_for(lock, std::chrono::milliseconds(wait), [this] { return woken_ || stopping_; });
    // The flag is cleared even after a timeout, so a wake() made before the wait is counted only
    // once.
    woken_ = false;
}

// After a delivery the loop claims the next due mail at once; it sleeps only when nothing is due,
// and after a storage error it tries again a second later.
void MailDelivery::run() {
    while (!stopping_) {
        std::optional<qint64> next;
        try {
            if (auto mail = storage_.claimDueMail(nowMs())) {
                deliver(*mail);
                continue;
            }
            next = storage_.nextMailDue();
        } catch (const std::exception& e) {
            logServerError("posta teslimi", e.what());
            next = nowMs() + 1000;
        }
        waitUntil(next);
    }
}

// The mail is sent once; only the recording of the outcome is retried, up to 61 tries one second
// apart, or until a stop.
void MailDelivery::deliver(const MailRow& mail) {
    const SmtpSettings& s = relay_.settings();
    const SendOutcome r = relay_.send(composeMail(mail, s.from, s.to), stopping_);
    const std::string what = "Posta #" + std::to_string(mail.id);
    // The outcome is recorded even when the store is busy for a while; should the stop come
    // first, the mail stays marked as being sent and is sent again at the next start.
    for (int attempt = 0;; ++attempt) {
        try {
            switch (r.kind) {
                case SendOutcome::Kind::Sent:
                    storage_.markMailDelivered(mail.id);
                    logDelivery(what + " gönderildi");
                    break;
                // A cut transfer gets a next attempt time of 0, which is already past, so the mail
                // is due as soon as the worker runs again.
                case SendOutcome::Kind::Stopped:
                    storage_.markMailFailed(mail.id, r.error, 0);
                    break;
                case SendOutcome::Kind::Permanent:
                case SendOutcome::Kind::Transient: {
                    // mail.deneme counts as this attempt's number. With permanentAttempts 5, a 5xx
                    // on attempt 5 or later gives the mail up with no next time, while a 5xx on
                    // attempt 3 is retried after delayAfter(3).
                    const bool giveUp = r.kind == SendOutcome::Kind::Permanent &&
                                        mail.deneme >= retry_.permanentAttempts;
                    const auto delay = retry_.delayAfter(mail.deneme);
                    storage_.markMailFailed(
                        mail.id, r.error,
                        giveUp ? std::nullopt : std::optional<qint64>(nowMs() + delay.count()));
                    logDelivery(what + " gönderilemedi (" + std::to_string(mail.deneme) +
                                ". deneme): " + r.error.toStdString() +
                                (giveUp ? "; bırakıldı"
                                        : "; " + std::to_string(delay.count()) +
                                              " ms sonra yeniden denenecek"));
                    break;
                }
            }
            return;
        } catch (const std::exception& e) {
            logServerError("posta teslimi", e.what());
            if (stopping_ || attempt >= 60)
                return;
            std::unique_lock lock(m_);
            // The wait is on cv_, so a stop cuts the second short.
            cv_.wait_for(lock, std::chrono::seconds(1), [this] { return bool(stopping_); });
        }
    }
}

}  // namespace kv::server
