// The server's log: one line on stderr for each internal fault, its parts written so that
// nothing from outside can forge a line.
#pragma once

#include <string>
#include <string_view>

namespace kv::server {

// A value as it may go into the log: control characters (line breaks above all, which could
// forge lines) and invalid UTF-8 are written as \xNN, a backslash as \\.
std::string loggable(std::string_view value);

// One line on stderr for the operator: an internal fault whose text the caller never sees.
// Both parts are written as loggable() makes them.
void logServerError(std::string_view where, std::string_view what);

}  // namespace kv::server
