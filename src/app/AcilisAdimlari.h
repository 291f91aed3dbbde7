// The start-up content of the main window, fetched once per run on the start-up task after
// the header: the rates, the news line, the banner, the number of opening adverts and the tab
// counts, in that order. Each step opens its own clone of the main connection (with the
// connection message when it cannot) and hands what it shows to the UI thread; a step that
// fails does not stop the next one. The window may be gone by the time a step ends: every
// change goes through the guard.
#pragma once

#include <QPointer>
#include <memory>

#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"
#include "service/IcerikServisi.h"

namespace kv::platform {
class MemTable;
}

namespace kv::app {

class TForm1;

struct AcilisAdimlari {
    static void KurlariYaz(const remote::ServerConnection& ana, const QPointer<TForm1>& pencere);
    static void KayanYaziAl(const remote::ServerConnection& ana, const QPointer<TForm1>& pencere);
    static void BannerREsimAl(const remote::ServerConnection& ana, const QPointer<TForm1>& pencere);
    static void AcilisReklamAdetAl(const remote::ServerConnection& ana,
                                   const QPointer<TForm1>& pencere);
    static void BalonYaz(const remote::ServerConnection& ana, const QPointer<TForm1>& pencere);
    // All five in order.
    static void Hepsi(const remote::ServerConnection& ana, const QPointer<TForm1>& pencere);

    // The five count captions into the window's tabs (UI thread).
    static void SayilariYaz(TForm1& pencere, const service::TabCounts& sayilar);
    // The tab count row of the record's account into `sayilar`, on a clone of `ana`; false
    // when it could not be read. With `mesajli` a failure is said as any call's; without, it
    // is not (the captions then keep what they show).
    static bool SayilariGetir(const remote::ServerConnection& ana,
                              std::unique_ptr<remote::TSonucBilgisi> kayit,
                              platform::MemTable& sayilar, bool mesajli);
    // The banner's bytes when `size` of them arrived in chunks of 1024 from `akis`; empty when
    // fewer or more arrived.
    static QByteArray BannerBaytlari(const QByteArray& akis, qint64 size);
};

}  // namespace kv::app
