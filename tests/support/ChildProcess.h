// A child process for the tests: started with posix_spawn (the C library's own child code
// runs until exec, so thread checkers in the test program stay sound, which a toolkit's
// vfork-style start does not allow), its output collected by a reader thread per pipe.
#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <thread>

namespace kv::test {

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();  // kills a child still running

    // Starts the program with the arguments and the test program's environment.
    bool start(const QString& program, const QStringList& args);
    pid_t pid() const { return pid_; }
    bool running() const;

    // Waits up to `msecs` for the end; false on time-out. `spin` is run between checks (the
    // test's event loop, when something in it must go on meanwhile).
    bool waitForFinished(int msecs, const std::function<void()>& spin = {});
    // Waits up to `msecs` until `done` holds for the standard output so far.
    bool waitForOutput(const std::function<bool(const QByteArray&)>& done, int msecs);

    QByteArray standardOutput() const;
    QByteArray standardError() const;
    void terminate();  // SIGTERM
    void kill();       // SIGKILL

    bool crashed() const { return crashed_; }  // ended by a signal
    int exitCode() const { return exitCode_; }

  private:
    void reap(bool block) const;
    void join();

    pid_t pid_ = 0;
    // Learnt from waitpid when it is asked.
    mutable bool ended_ = false;
    mutable bool crashed_ = false;
    mutable int exitCode_ = -1;
    mutable std::mutex m_;
    QByteArray out_, err_;
    std::thread outReader_, errReader_;
};

}  // namespace kv::test
