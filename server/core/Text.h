// Text as the server's stores and programs read it: UTF-8 bytes to QString.
#pragma once

#include <QString>
#include <string_view>

namespace kv::server {

inline QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace kv::server
