// Work off the UI thread: a function runs on the pool of background calls and, when it has
// finished, a continuation runs on the UI thread, unless the window it was started for is gone
// by then. An exception of the work reaches the application's error report on the UI thread
// after the continuation (also when the continuation was dropped: a failure is never lost).
// Continuations never run on a worker: once the application object is gone they are dropped.
//
// The pool is sized for calls that wait on the network (a few dozen at once), not for the
// machine's cores, and the program does not wait for it when it ends.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace kv::platform {

// `context` is the window the continuation works on; nullptr when it needs none (the
// continuation then always runs).
void runInBackground(QObject* context, std::function<void()> work,
                     std::function<void()> continuation);

// Raised on a worker by runOnUiThread when the UI thread can no longer run anything (the
// application object is gone or its event loop has ended): the work is abandoned. Never shown.
class ProgramEnding : public std::runtime_error {
  public:
    ProgramEnding();
};

// Runs f on the UI thread and waits for it; runs it at once when already there. An exception
// of f is raised again in the caller's thread; ProgramEnding when f could not be run.
void runOnUiThread(const std::function<void()>& f);
bool onUiThread();

// Waits until every background call has finished its work (its continuation may still be
// queued for the UI thread). For tests that must not leave a call running into the next one.
void waitForBackgroundCalls();

// The application's report of an error that nothing else caught. A program with windows
// installs an error box at start-up (platform/widgets/ErrorBox.h); without one the text goes
// to the standard error. Tests may install their own. Shown on the UI thread from whichever thread.
using ErrorReport = std::function<void(const QString& message)>;
ErrorReport setErrorReport(ErrorReport report);
void reportError(const QString& message);
// The text of an exception for the report.
QString errorText(const std::exception_ptr& error);
void reportError(const std::exception_ptr& error);

}  // namespace kv::platform
