#include "common/BaglantiKur.h"

#include <QThread>
#include <exception>

#include "common/MesajKutusu.h"
#include "platform/BackgroundCall.h"

namespace kv::common {

bool BaglantiKur(remote::ServerConnection& baglanti, bool mesaj,
                 const std::function<void(int)>& basarisizlikta) {
    baglanti.close();
    // The UI thread never sleeps between attempts: it tries once and says so at once.
    const int denemeler = platform::onUiThread() ? 1 : kBaglantiDenemeSayisi;
    int hatalar = 0;
    while (!baglanti.isOpen() && hatalar < denemeler) {
        try {
            baglanti.open();
        } catch (const std::exception&) {
            baglanti.close();
            ++hatalar;
            if (basarisizlikta)
                basarisizlikta(hatalar);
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
