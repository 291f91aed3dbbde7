#include "platform/BackgroundCall.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/UiDispatcher.h"

namespace kv::platform {

namespace {

// The thread that runs the program's static set-up is the one that later runs the event loop.
const std::thread::id kMainThread = std::this_thread::get_id();

// Background calls spend their time waiting for the server, not computing, so their pool is
// sized for waiting: a hung call does not hold up the next search or the exit notice. Threads
// are made as calls need them and then wait for the next call. The pool is never destroyed and
// its threads are detached: the program ends without waiting for calls still in flight. (The
// waits are untimed: the timed waits of this library go through calls that thread checkers do
// not follow.)
class CallPool {
  public:
    static constexpr int kMaxThreads = 32;

    void start(std::function<void()> task) {
        std::lock_guard lock(m_);
        queue_.push_back(std::move(task));
        ++pending_;
        // A new thread when the waiting ones are fewer than the calls queued for them (a woken
        // thread counts as waiting until it has taken its call).
        if (int(queue_.size()) > idle_ && threads_ < kMaxThreads) {
            ++threads_;
            std::thread([this] { run(); }).detach();
        } else {
            wake_.notify_one();
        }
    }

    void waitForDone() {
        std::unique_lock lock(m_);
        allDone_.wait(lock, [this] { return pending_ == 0; });
    }

  private:
    void run() {
        std::unique_lock lock(m_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return !queue_.empty(); });
            --idle_;
            std::function<void()> task = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            task();  // never throws: runInBackground catches the work's errors
            task = nullptr;
            lock.lock();
            if (--pending_ == 0)
                allDone_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_;
    std::condition_variable allDone_;
    std::deque<std::function<void()>> queue_;
    int threads_ = 0;
    int idle_ = 0;
    int pending_ = 0;  // queued or running
};

CallPool& callPool() {
    static auto* pool = new CallPool;
    return *pool;
}

std::mutex& reportMutex() {
    static auto* m = new std::mutex;
    return *m;
}

ErrorReport& errorReport() {
    static auto* r = new ErrorReport;
    return *r;
}

// Without an installed report (a program with no windows) the error still goes somewhere.
void printError(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

// One background call: made on the UI thread, worked on a worker, finished on the UI thread.
struct Job {
    QPointer<QObject> guard;  // read on the UI thread only
    bool hasContext = false;
    std::function<void()> work;
    std::function<void()> continuation;
    std::exception_ptr error;
};

void finish(const std::shared_ptr<Job>& job) {
    // Exceptions must not run into Qt's event loop: the continuation's own go to the report as
    // well, after the work's.
    std::exception_ptr own;
    if (job->continuation && (!job->hasContext || job->guard)) {
        try {
            job->continuation();
        } catch (...) {
            own = std::current_exception();
        }
    }
    if (job->error)
        reportError(job->error);
    if (own)
        reportError(own);
}

}  // namespace

ProgramEnding::ProgramEnding() : std::runtime_error("program ending") {}

bool onUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return std::this_thread::get_id() == kMainThread;
    return QThread::currentThread() == app->thread();
}

void runOnUiThread(const std::function<void()>& f) {
    if (onUiThread()) {
        f();
        return;
    }
    // The request travels to the UI thread; its end (run, or destroyed unrun because the
    // program is ending) is handed back under a mutex. The UI side lets go of everything,
    // an error of f included, before it signals, so the worker is the error's last owner.
    struct Handover {
        std::mutex m;
        std::condition_variable cv;
        enum class State { Waiting, Ran, Dropped } state = State::Waiting;
        std::exception_ptr error;
        void end(State s, std::exception_ptr e) {
            std::lock_guard lock(m);
            if (state != State::Waiting)
                return;
            state = s;
            error = std::move(e);
            cv.notify_all();
        }
    };
    struct Request {
        Request(const std::function<void()>* f, std::shared_ptr<Handover> h)
            : f(f), h(std::move(h)) {}
        Request(const Request&) = delete;
        ~Request() { h->end(Handover::State::Dropped, nullptr); }
        const std::function<void()>* f;
        std::shared_ptr<Handover> h;
    };
    auto handover = std::make_shared<Handover>();
    auto request = std::make_shared<Request>(&f, handover);
    const bool posted = UiDispatcher::instance().post([request] {
        std::exception_ptr error;
        try {
            (*request->f)();
        } catch (...) {
            error = std::current_exception();
        }
        request->h->end(Handover::State::Ran, std::move(error));
    });
    request.reset();
    if (!posted)
        throw ProgramEnding();
    std::unique_lock lock(handover->m);
    handover->cv.wait(lock, [&] { return handover->state != Handover::State::Waiting; });
    const Handover::State state = handover->state;
    const std::exception_ptr error = std::move(handover->error);
    lock.unlock();
    if (state == Handover::State::Dropped)
        throw ProgramEnding();
    if (error)
        std::rethrow_exception(error);
}

ErrorReport setErrorReport(ErrorReport report) {
    std::lock_guard lock(reportMutex());
    ErrorReport old = std::move(errorReport());
    errorReport() = std::move(report);
    return old;
}

QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        const QString text = QString::fromUtf8(ex.what());
        return text.isEmpty() ? QStringLiteral("Beklenmeyen bir hata oluştu.") : text;
    } catch (...) {
        return QStringLiteral("Beklenmeyen bir hata oluştu.");
    }
}

void reportError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ProgramEnding&) {
        return;  // not a failure of the user's work: the program is ending
    } catch (...) {
    }
    reportError(errorText(error));
}

void reportError(const QString& message) {
    try {
        runOnUiThread([&message] {
            ErrorReport report;
            {
                std::lock_guard lock(reportMutex());
                report = errorReport();
            }
            if (report)
                report(message);
            else
                printError(message);
        });
    } catch (const ProgramEnding&) {
        // No window is left to show it in.
    }
}

void runInBackground(QObject* context, std::function<void()> work,
                     std::function<void()> continuation) {
    UiDispatcher::instance();  // made on the UI thread, before any worker needs it
    auto job = std::make_shared<Job>();
    job->guard = context;
    job->hasContext = context != nullptr;
    job->work = std::move(work);
    job->continuation = std::move(continuation);
    callPool().start([job] {
        try {
            job->work();
        } catch (...) {
            job->error = std::current_exception();
        }
        UiDispatcher::instance().post([job] { finish(job); });
    });
}

void waitForBackgroundCalls() {
    callPool().waitForDone();
}

}  // namespace kv::platform
