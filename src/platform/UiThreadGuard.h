// The UI thread never waits on the network: code that blocks on a call or sleeps between
// connection attempts says so with ensureOffUiThread, and on the UI thread that is a
// programming error. A debug build stops there (qFatal); a release build writes a warning
// once per place and goes on. Tests install their own handler to see it.
#pragma once

#include <functional>

namespace kv::platform {

// `what` names the blocking work, for the message.
void ensureOffUiThread(const char* what);

using UiBlockingHandler = std::function<void(const char* what)>;
// Replaces the handler (empty: the default above); returns the previous one.
UiBlockingHandler setUiBlockingHandler(UiBlockingHandler handler);
// The debug build's default: stops the program with the message.
void failOnUiBlocking(const char* what);

}  // namespace kv::platform
