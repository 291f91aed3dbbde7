/*
 * Runs a program under posix_spawn with its standard output and error sent into two pipes, each
 * drained by its own reader thread into a buffer guarded by m_. The exit status is learnt lazily:
 * reap() calls waitpid, and running() calls reap() without blocking, so every wait and signal goes
 * through that check. start() must come first; until it succeeds pid_ stays 0 and every other call
 * sees no child. The destructor kills and reaps a child still running, then joins the readers.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <vector>

// posix_spawn takes the environment explicitly; passing this hands the child the test program's
// own.
extern char** environ;

namespace kv::test {

// The blocking reap after SIGKILL collects the child so no zombie is left, and it lets join() end
// once the pipes close.
ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    join();
}

bool ChildProcess::start(const QString& program, const QStringList& args) {
    int out[2], err[2];
    // O_CLOEXEC keeps the pipe ends out of the child; dup2 clears the flag on the copies it makes
    // at 1 and 2, so only those survive exec.
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // storage owns the bytes that argv points into and must outlive the spawn; argv[0] is also the
    // path, which posix_spawn uses without a PATH search.
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends are closed so that a reader sees end of file once the child's copies
    // close; otherwise read would never return 0.
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        // Resetting pid_ keeps running(), the signals and the destructor from acting on a failed
        // spawn.
        pid_ = 0;
        close(out[0]);
        close(err[0]);
        return false;
    }
    // Reads until end of file or an error, retrying reads cut by a signal; the member pointer
    // picks out_ or err_, and the lock pairs with the copies made in standardOutput and
    // standardError.
    const auto reader = [this](int fd, QByteArray ChildProcess::*into) {
        char buf[4096];
        for (;;) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            std::lock_guard lock(m_);
            (this->*into).append(buf, n);
        }
        close(fd);
    };
    outReader_ = std::thread(reader, out[0], &ChildProcess::out_);
    errReader_ = std::thread(reader, err[0], &ChildProcess::err_);
    return true;
}

void ChildProcess::reap(bool block) const {
    if (pid_ <= 0 || ended_)
        return;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    // With WNOHANG, 0 means still running; once the status is taken ended_ stops every later
    // waitpid on a pid that may be reused.
    if (r != pid_)
        return;
    ended_ = true;
    crashed_ = WIFSIGNALED(status);
    // A child killed by a signal has crashed_ true and exitCode_ -1.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::join() {
    for (std::thread* t : {&outReader_, &errReader_}) {
        if (t->joinable())
            t->join();
    }
}

bool ChildProcess::running() const {
    reap(false);
    return pid_ > 0 && !ended_;
}

bool ChildProcess::waitForFinished(int msecs, const std::function<void()>& spin) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
    while (running()) {
        // With msecs 0 and the child still running, this returns false on the first pass.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (spin)
            spin();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    join();  // the pipes close with the child (unless it left children of its own)
    return true;
}

bool ChildProcess::waitForOutput(const std::function<bool(const QByteArray&)>& done, int msecs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
    for (;;) {
        // Each check works on a copy, so done runs without holding m_.
        if (done(standardOutput()))
            return true;
        // The last check after the end or the deadline sees whatever the readers had appended by
        // then.
        if (!running() || std::chrono::steady_clock::now() >= deadline)
            return done(standardOutput());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

QByteArray ChildProcess::standardOutput() const {
    std::lock_guard lock(m_);
    return out_;
}

QByteArray ChildProcess::standardError() const {
    std::lock_guard lock(m_);
    return err_;
}

void ChildProcess::terminate() {
    // Signals only a child not yet reaped, whose pid cannot have been reused.
    if (running())
        ::kill(pid_, SIGTERM);
}

void ChildProcess::kill() {
    if (running())
        ::kill(pid_, SIGKILL);
}

}  // namespace kv::test
