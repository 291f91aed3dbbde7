// Reading a stream into memory in fixed chunks until a read returns fewer bytes than asked.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <functional>

namespace kv::platform {

// The bytes of `in`, read `chunk` bytes at a time until a read returns fewer (a stream of an
// exact multiple takes one more read that returns none); `progress` hears the bytes so far
// after each read.
QByteArray readInChunks(QIODevice& in, qint64 chunk,
                        const std::function<void(qint64)>& progress = {});

}  // namespace kv::platform
