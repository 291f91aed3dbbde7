/*
 * Reads a device into memory through one reusable fixed-size buffer, reporting the running byte
 * total after each read.
 */
#include "platform/ChunkedRead.h"

namespace kv::platform {

QByteArray readInChunks(QIODevice& in, qint64 chunk, const std::function<void(qint64)>& progress) {
    QByteArray data;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), chunk);
        if (n > 0)
            data.append(buffer.constData(), n);
        if (progress)
            progress(data.size());
        // A short read ends the loop, and so do 0 and -1.
        if (n < chunk)
            break;
    }
    return data;
}

}  // namespace kv::platform
