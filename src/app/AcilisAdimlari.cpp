/*
 * Each start-up step calls the server on a clone of the main connection from the calling thread
 * and keeps the results in locals. Only then does it hand them to the window through pencerede,
 * which skips the change when the window is gone. A step that cannot call returns before it
 * touches the window. Exceptions a step catches itself count as an answer: the banner step keeps
 * the current banner, and the advert step shows a count of zero.
 */
#include "app/AcilisAdimlari.h"

#include <QBuffer>
#include <QLabel>

#include "app/TForm1.h"
#include "common/BaglantiKur.h"
#include "common/CagriKaliplari.h"
#include "platform/BackgroundCall.h"
#include "platform/ChunkedRead.h"
#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "platform/widgets/Marquee.h"
#include "remote/TServerMethods1Client.h"

namespace kv::app {

namespace {

// Runs f on the UI thread when the window still exists.
void pencerede(const QPointer<TForm1>& pencere, const std::function<void(TForm1&)>& f) {
    // The window is checked inside the UI-thread call, where it is used, not before the call is
    // posted.
    platform::runOnUiThread([&] {
        if (pencere)
            f(*pencere);
    });
}

void baslikYaz(TForm1& w, QWidget* sayfa, const QString& baslik) {
    // indexOf gives −1 when the page is not in the tab control; its caption is then left alone.
    const int i = w.sPageControl1->indexOf(sayfa);
    if (i >= 0)
        w.sPageControl1->setTabText(i, baslik);
}

}  // namespace

void AcilisAdimlari::KurlariYaz(const remote::ServerConnection& ana,
                                const QPointer<TForm1>& pencere) {
    // On a clone: the main connection is the UI thread's, which may be using it meanwhile.
    double usd = 1.0, eur = 1.0;
    qint32 sonuc = 0;
    const bool cagrildi = common::klondaCagir(ana, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        sonuc = proxy.KurlariAl(usd, eur);
    });
    if (!cagrildi)
        return;
    pencerede(pencere, [&](TForm1& w) {
        // The rates are stored whatever the server answered; the label appears only when the
        // answer is 1.
        w._USDKUR = usd;
        w._EURKUR = eur;
        if (sonuc != 1)
            return;
        w.kurlabel->setText(QStringLiteral("$: ") + platform::formatFloat(u"", usd) +
                            QStringLiteral("      €: ") + platform::formatFloat(u"", eur));
        w.kurlabel->setVisible(true);
    });
}

void AcilisAdimlari::KayanYaziAl(const remote::ServerConnection& ana,
                                 const QPointer<TForm1>& pencere) {
    QString metin;
    const bool cagrildi = common::klondaCagir(ana, [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        metin = proxy.KayanYaziGetir();
    });
    if (!cagrildi)
        return;
    pencerede(pencere, [&](TForm1& w) { w.KayanYaziKoy(metin); });
}

QByteArray AcilisAdimlari::BannerBaytlari(const QByteArray& akis, qint64 size) {
    // QBuffer needs a non-const array, so it reads from a copy of the input.
    QByteArray veri = akis;
    QBuffer b(&veri);
    b.open(QIODevice::ReadOnly);
    const QByteArray tampon = platform::readInChunks(b, 1024);
    // With size 5000, exactly 5000 bytes read returns them; 4999 or 5001 return empty, and
    // BannerREsimAl then keeps the current banner.
    return tampon.size() == size ? tampon : QByteArray();
}

void AcilisAdimlari::BannerREsimAl(const remote::ServerConnection& ana,
                                   const QPointer<TForm1>& pencere) {
    QByteArray gif;
    // The call's result is not checked: an empty `gif`, from a failed call, no banner or a short
    // read, is the one test that follows.
    common::klondaCagir(ana, [&](remote::ServerConnection& c) {
        try {
            remote::TServerMethods1Client proxy(&c);
            qint64 size = 0;
            const QByteArray* akis = proxy.BannerResimVer(size);
            if (size > 0 && akis)
                gif = BannerBaytlari(*akis, size);
        } catch (...) {
            // No banner, a short transfer or an error: the current banner stays.
        }
    });
    if (gif.isEmpty())
        return;
    pencerede(pencere, [&](TForm1& w) { w.BannerKoy(gif); });
}

void AcilisAdimlari::AcilisReklamAdetAl(const remote::ServerConnection& ana,
                                        const QPointer<TForm1>& pencere) {
    // The count is zeroed first, so it reads 0 while the call runs and stays 0 when the call
    // cannot be made.
    pencerede(pencere, [](TForm1& w) { w._acilisadet = 0; });
    int adet = 0;
    const bool cagrildi = common::klondaCagir(ana, [&](remote::ServerConnection& c) {
        try {
            remote::TServerMethods1Client proxy(&c);
            adet = proxy.AcilisReklamAdet();
        } catch (...) {
            // Because the exception is caught here, the call counts as made and the caption still
            // shows "0=Duyurular".
            adet = 0;  // no adverts window then
        }
    });
    if (!cagrildi)
        return;
    pencerede(pencere, [&](TForm1& w) {
        w._acilisadet = adet;
        baslikYaz(w, w.sTabSheetduyuru, QString::number(adet) + QStringLiteral("=Duyurular"));
    });
}

void AcilisAdimlari::SayilariYaz(TForm1& w, const service::TabCounts& n) {
    baslikYaz(w, w.ssepet, QString::number(n.sepet) + QStringLiteral("=Sepet"));
    baslikYaz(w, w.syeniler, QString::number(n.yeniStok) + QStringLiteral("=Yeni Stoklar"));
    baslikYaz(w, w.skampanyali, QString::number(n.kampanyali) + QStringLiteral("=Kampanyalı"));
    baslikYaz(w, w.sTabSheetduyuru, QString::number(n.duyuru) + QStringLiteral("=Duyurular"));
    // The balance is formatted as a number with decimals; the other four counts are written as
    // integers.
    baslikYaz(w, w.sTabbakiyeler,
              platform::formatFloat(u"", n.bakiye) + QStringLiteral("=Bakiyeler"));
}

bool AcilisAdimlari::SayilariGetir(const remote::ServerConnection& ana,
                                   std::unique_ptr<remote::TSonucBilgisi> kayit,
                                   platform::MemTable& sayilar, bool mesajli) {
    const auto oku = [&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        // The record is moved into the call, so `oku` runs at most once on either path.
        sayilar.copyFrom(proxy.BalonGetir(std::move(kayit)));
    };
    if (mesajli)
        return common::klondaCagir(ana, oku);
    const std::unique_ptr<remote::ServerConnection> klon = ana.clone();
    // On this path a failed connection returns false without the message that klondaCagir would
    // show.
    if (!common::BaglantiKur(*klon, false))
        return false;
    bool alindi = false;
    try {
        oku(*klon);
        alindi = true;
    } catch (const std::exception&) {
        // The counts stay as they are; the next change fetches them again.
    }
    // The clone is closed whether the counts were read or not.
    klon->close();
    return alindi;
}

void AcilisAdimlari::BalonYaz(const remote::ServerConnection& ana,
                              const QPointer<TForm1>& pencere) {
    std::unique_ptr<remote::TSonucBilgisi> kayit;
    // The record is copied on the UI thread because it belongs to the window; it stays null when
    // the window is gone.
    pencerede(pencere, [&](TForm1& w) { kayit = w.sbilgi().kopya(); });
    if (!kayit)
        return;
    platform::MemTable sayilar;
    if (!SayilariGetir(ana, std::move(kayit), sayilar, true))
        return;
    // Each row writes all five captions, so a later row overwrites an earlier one; a row that
    // cannot be read is reported and stops the rest.
    for (int r = 0; r < sayilar.rowCount(); ++r) {
        service::TabCounts n;
        try {
            n = service::TabCounts::oku(sayilar, r);
        } catch (const std::exception& e) {
            platform::reportError(QString::fromUtf8(e.what()));
            return;
        }
        pencerede(pencere, [&](TForm1& w) { SayilariYaz(w, n); });
    }
}

void AcilisAdimlari::Hepsi(const remote::ServerConnection& ana, const QPointer<TForm1>& pencere) {
    KurlariYaz(ana, pencere);
    KayanYaziAl(ana, pencere);
    BannerREsimAl(ana, pencere);
    AcilisReklamAdetAl(ana, pencere);
    BalonYaz(ana, pencere);
}

}  // namespace kv::app
