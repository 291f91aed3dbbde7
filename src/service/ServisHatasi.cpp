/*
 * Sorts a failed call's exception into a ServisHatasi kind and picks the text a window shows for
 * it.
 */
#include "service/ServisHatasi.h"

#include "platform/BackgroundCall.h"
#include "remote/RemoteError.h"
#include "service/Kayitlar.h"

namespace kv::service {

ServisHatasi ServisHatasi::cagriHatasi(const std::exception_ptr& hata) {
    ServisHatasi h;
    // The text is taken before the kind is known; only a failed reopen replaces it with the
    // connection message.
    h.mesaj = platform::errorText(hata);
    try {
        std::rethrow_exception(hata);
    } catch (const KolonEksik&) {
        h.tur = Tur::SunucuHatasi;
    } catch (const remote::ConnectFailed& e) {
        // A kept connection the server had closed could not be opened again.
        return baglanamadi(e.message());
    } catch (const remote::RemoteError& e) {
        h.durum = e.httpStatus();
        // For example, 404 gives Reddedildi, 503 gives SunucuHatasi, and 0, an answer that never
        // came, gives Kesildi.
        if (h.durum >= 400 && h.durum < 500)
            h.tur = Tur::Reddedildi;
        else if (h.durum == 0)
            h.tur = Tur::Kesildi;
        else
            h.tur = Tur::SunucuHatasi;
    } catch (...) {
        h.tur = Tur::SunucuHatasi;
    }
    return h;
}

ServisHatasi ServisHatasi::baglanamadi(const QString& neden) {
    ServisHatasi h;
    h.tur = Tur::Baglanamadi;
    h.mesaj = QString::fromUtf8(kBaglantiKurulamiyor);
    h.neden = neden;
    return h;
}

QString ServisHatasi::gosterilecekMesaj() const {
    // Both kinds show the fixed connection message, whatever mesaj holds.
    if (tur == Tur::Baglanamadi || tur == Tur::Kesildi)
        return QString::fromUtf8(kBaglantiKurulamiyor);
    return mesaj;
}

}  // namespace kv::service
