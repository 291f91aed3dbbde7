/*
 * Reports blocking work found on the UI thread to one process-wide handler kept behind a mutex.
 * ensureOffUiThread copies the handler out under the lock and calls it after releasing it, so a
 * handler may itself call setUiBlockingHandler without deadlocking.
 */
#include "platform/UiThreadGuard.h"

#include <QtGlobal>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/BackgroundCall.h"

namespace kv::platform {

namespace {

std::mutex& handlerMutex() {
    static auto* m = new std::mutex;
    return *m;
}

UiBlockingHandler& handler() {
    static auto* h = new UiBlockingHandler;
    return *h;
}

// Runs only with the handler mutex held, which also guards this set; keyed by text, so each
// distinct message is written once.
void warnOnce(const char* what) {
    static std::set<std::string> warned;
    if (warned.insert(what).second)
        qWarning("blocking work on the UI thread: %s", what);
}

}  // namespace

void failOnUiBlocking(const char* what) {
    qFatal("blocking work on the UI thread: %s", what);
}

UiBlockingHandler setUiBlockingHandler(UiBlockingHandler h) {
    std::lock_guard lock(handlerMutex());
    return std::exchange(handler(), std::move(h));
}

void ensureOffUiThread(const char* what) {
    if (!onUiThread())
        return;
    UiBlockingHandler h;
    {
        std::lock_guard lock(handlerMutex());
        h = handler();
        if (!h) {
#ifdef QT_NO_DEBUG
            warnOnce(what);
            return;
#else
            h = failOnUiBlocking;
#endif
        }
    }
    h(what);
}

}  // namespace kv::platform
