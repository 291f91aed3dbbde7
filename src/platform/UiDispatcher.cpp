#include "platform/UiDispatcher.h"

#include <QCoreApplication>
#include <QThread>

namespace kv::platform {

UiDispatcher& UiDispatcher::instance() {
    // Never destroyed: workers may still post to it while the program ends.
    static UiDispatcher* d = [] {
        auto* p = new UiDispatcher;
        if (QCoreApplication* app = QCoreApplication::instance();
            app && QThread::currentThread() != app->thread()) {
            p->moveToThread(app->thread());
        }
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QObject::connect(
                app, &QObject::destroyed, p, [p] { p->close(); }, Qt::DirectConnection);
        }
        return p;
    }();
    return *d;
}

bool UiDispatcher::post(std::function<void()> f) {
    {
        std::lock_guard lock(m_);
        if (closed_ || !QCoreApplication::instance())
            return false;
        queue_.push_back(std::move(f));
    }
    // Invoked by name: the toolkit makes the event itself and it carries nothing of ours.
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
    return true;
}

void UiDispatcher::close() {
    std::deque<std::function<void()>> unrun;
    {
        std::lock_guard lock(m_);
        closed_ = true;
        unrun.swap(queue_);
    }
    // Destroyed here, unrun, outside the lock.
}

void UiDispatcher::drain() {
    // One function per wake-up, so a modal window opened by one of them (an error box) does
    // not make the others wait for it, and nothing runs twice.
    std::function<void()> f;
    {
        std::lock_guard lock(m_);
        if (queue_.empty())
            return;
        f = std::move(queue_.front());
        queue_.pop_front();
    }
    f();
}

}  // namespace kv::platform
