#include "platform/BackgroundCall.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/SystemInfo.h"
#include "platform/UiDispatcher.h"

namespace kv::platform {

namespace {

// The thread that runs the program's static set-up is the one that later runs the event loop.
const std::thread::id kMainThread = std::this_thread::get_id();

// Background calls spend their time waiting for the server, not computing, so their pool is
// sized for waiting: a hung call does not hold up the next search or the exit notice. Idle
// threads end after a minute. The pool is never destroyed and its threads are detached: the
// program ends without waiting for calls still in flight.
class CallPool {
  public:
    static constexpr int kMaxThreads = 32;

    void start(std::function<void()> task) {
        std::lock_guard lock(m_);
        queue_.push_back(std::move(task));
        ++pending_;
        if (idle_ > 0) {
            wake_.notify_one();
        } else if (threads_ < kMaxThreads) {
            ++threads_;
            std::thread([this] { run(); }).detach();
        }
    }

    bool waitForDone(int msecs) {
        std::unique_lock lock(m_);
        const auto done = [this] { return pending_ == 0; };
        if (msecs < 0) {
            allDone_.wait(lock, done);
            return true;
        }
        return allDone_.wait_for(lock, std::chrono::milliseconds(msecs), done);
    }

  private:
    void run() {
        std::unique_lock lock(m_);
        for (;;) {
            ++idle_;
            const bool got =
                wake_.wait_for(lock, std::chrono::seconds(60), [this] { return !queue_.empty(); });
            --idle_;
            if (!got) {
                --threads_;
                return;
            }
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

void showErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Hata"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("HataRaporu"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    beep();
    box.exec();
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
    // The promise travels with the request; when the request is dropped unrun (the program
    // is ending) the promise is broken and the worker gives up.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> result = done->get_future();
    const bool posted = UiDispatcher::instance().post([&f, done] {
        try {
            f();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    done.reset();
    if (!posted)
        throw ProgramEnding();
    try {
        result.get();
    } catch (const std::future_error&) {
        throw ProgramEnding();
    }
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
                showErrorBox(message);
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

bool waitForBackgroundCalls(int msecs) {
    return callPool().waitForDone(msecs);
}

}  // namespace kv::platform
