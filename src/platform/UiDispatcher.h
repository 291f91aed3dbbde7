// Hands functions from worker threads to the UI thread. The queue is ours (a mutex and a
// deque) and the UI thread is woken by a queued call that carries no data, so every hand-over
// is visible to thread checkers even though the toolkit's own event queue is not.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace kv::platform {

class UiDispatcher : public QObject {
    Q_OBJECT
  public:
    // The one dispatcher, living on the application's thread. Call it first on the UI thread
    // (a call from a worker before that moves it there).
    static UiDispatcher& instance();

    // Queues f for the UI thread; false when no application is left to run it. A queued
    // function that never gets to run (the program ends first) is destroyed unrun.
    bool post(std::function<void()> f);

  private:
    UiDispatcher() = default;
    Q_INVOKABLE void drain();
    // The application is gone: what is queued is dropped unrun and nothing more is taken.
    void close();

    std::mutex m_;
    std::deque<std::function<void()>> queue_;
    bool closed_ = false;
};

}  // namespace kv::platform
