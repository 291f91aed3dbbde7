/*
 * Opens a worker thread's server connection, with retries.
 */
#include "service/CagriYurutucu.h"

#include <QThread>

#include "platform/UiThreadGuard.h"
#include "remote/RemoteError.h"

namespace kv::service {

std::optional<ServisHatasi> CagriYurutucu::baglan(remote::ServerConnection& c) {
    platform::ensureOffUiThread("connecting to the server with retries");
    QString neden;
    // An already open connection skips the loop. Each failure closes the connection and keeps the
    // last reason, with no pause after the final attempt, so there are at most 10 pauses of 500
    // ms.
    for (int deneme = 1; !c.isOpen() && deneme <= kDenemeSayisi; ++deneme) {
        try {
            c.open();
        } catch (const std::exception& e) {
            c.close();
            neden = QString::fromUtf8(e.what());
            if (deneme < kDenemeSayisi)
                QThread::msleep(kBeklemeMs);
        }
    }
    if (c.isOpen())
        return std::nullopt;
    return ServisHatasi::baglanamadi(neden);
}

}  // namespace kv::service
