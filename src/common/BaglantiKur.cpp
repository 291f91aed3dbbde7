/*
 * Opens a server connection through a bounded retry loop. Each failed open is closed again,
 * counted and passed to the caller's callback. A connection refused as unsafe ends the loop at
 * once, without counting it as a failure.
 */
#include "common/BaglantiKur.h"

#include <QThread>
#include <exception>

#include "common/MesajKutusu.h"
#include "platform/BackgroundCall.h"
#include "remote/RemoteError.h"

namespace kv::common {

bool BaglantiKur(remote::ServerConnection& baglanti, bool mesaj,
                 const std::function<void(int)>& basarisizlikta, QString* guvensizlik) {
    // Starting from closed makes the loop's isOpen test begin with an attempt, even for a
    // connection that was open on entry.
    baglanti.close();
    // The UI thread never sleeps between attempts: it tries once and says so at once.
    const int denemeler = platform::onUiThread() ? 1 : kBaglantiDenemeSayisi;
    int hatalar = 0;
    while (!baglanti.isOpen() && hatalar < denemeler) {
        try {
            baglanti.open();
        } catch (const remote::UnsafeConnection& e) {
            baglanti.close();
            if (guvensizlik)
                *guvensizlik = e.message();
            if (mesaj)
                MesajKutusu(e.message(), MesajTuru::Hata, QMessageBox::Ok, 2);
            return false;
        } catch (const std::exception&) {
            baglanti.close();
            ++hatalar;
            if (basarisizlikta)
                basarisizlikta(hatalar);
            // There is no pause after the last failure: on a worker, 11 attempts give 10 pauses of
            // 500 ms, 5 seconds in all.
            if (hatalar < denemeler)
                QThread::msleep(kBaglantiBeklemeMs);
        }
    }
    if (!baglanti.isOpen() && mesaj) {
        MesajKutusu(QString::fromUtf8(kBaglantiKurulamiyor), MesajTuru::Hata, QMessageBox::Ok, 2);
    }
    return baglanti.isOpen();
}

}  // namespace kv::common
