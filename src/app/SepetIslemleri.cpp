#include "app/SepetIslemleri.h"

#include <cmath>

#include "basket/Sepet.h"
#include "catalogue/Tstokayarinti.h"
#include "common/CagriKaliplari.h"
#include "common/MesajKutusu.h"
#include "common/Tablolar.h"
#include "remote/TServerMethods1Client.h"

namespace kv::app {

using catalogue::Tstokayarinti;
using common::AlanSayi;
using common::AlanYazi;
using common::MesajKutusu;
using common::MesajTuru;

namespace {

// Quantity, price and discount as the window shows them; nothing (after the message naming
// what cannot be read) when one of them is not a number, so that nothing is sent.
struct Degerler {
    double miktar = 0, fiyat = 0, indirim = 0;
};

std::optional<Degerler> oku(const Tstokayarinti& p) {
    if (const QString hata = p.okunamayan(); !hata.isEmpty()) {
        MesajKutusu(hata, MesajTuru::Hata, QMessageBox::Ok, 2);
        return std::nullopt;
    }
    return Degerler{*p.miktar(), *p.fiyat(), *p.indirim()};
}

// Why the server did not take a basket line, by the answer of SepetEkle or SepetGuncelle
// (1 is a line taken).
QString reddedilmeNedeni(qint32 sonuc) {
    if (sonuc == 0)
        return QStringLiteral("Ürün ya da cari bulunamadı");
    if (sonuc == -1)
        return QStringLiteral("Fiyat, indirim ya da miktar kabul edilmedi");
    return QStringLiteral("Sunucu satırı kabul etmedi (cevap %1)").arg(sonuc);
}

}  // namespace

SepetIslemleri::SepetIslemleri(Baglam baglam, QObject* parent)
    : QObject(parent), b_(std::move(baglam)) {}

void SepetIslemleri::Ac(Kaynak kaynak, platform::MemTable& tablo, int row) {
    if (!tablo.isActive() || row < 0 || row >= tablo.rowCount())
        return;
    tablo.setRecNo(row);
    const int stokno = int(AlanSayi(tablo, row, u"STOK_STOKNO"));
    if (!b_.sepet->sepet.isActive())
        b_.sepet->SepetYenile();
    const int satir = b_.sepet->stokSatiri(stokno);
    if (satir >= 0)
        SatirDuzenle(satir);
    else
        SatirAc(kaynak, tablo, row);
}

SepetIslemleri::Kalem SepetIslemleri::listedenKalem(const platform::MemTable& t, int row) {
    Kalem k;
    k.stokno = int(AlanSayi(t, row, u"STOK_STOKNO"));
    k.barkod = AlanYazi(t, row, u"BARKOD");
    k.adi = AlanYazi(t, row, u"ADI");
    k.kdv = AlanSayi(t, row, u"KDV");
    k.kampanyali = int(AlanSayi(t, row, u"K"));
    return k;
}

SepetIslemleri::Kalem SepetIslemleri::sepettenKalem(const platform::MemTable& s, int row) {
    Kalem k;
    k.sirano = int(AlanSayi(s, row, u"SIRANO"));
    k.barkod = AlanYazi(s, row, u"BARKOD");
    k.adi = AlanYazi(s, row, u"STOKADI");
    k.kdv = AlanSayi(s, row, u"KDV");
    return k;
}

void SepetIslemleri::hazirla(Tstokayarinti& p) const {
    const int tip = b_.sbilgi->MusteriTipi();
    p.fiyatDegistirilebilir(tip == 1 || tip == 2);
}

void SepetIslemleri::SatirAc(Kaynak kaynak, const platform::MemTable& tablo, int row) {
    Tstokayarinti p(b_.anaPencere);
    hazirla(p);
    switch (kaynak) {
        case Kaynak::StokListesi:
            p.stokListesindenDoldur(tablo, row);
            break;
        case Kaynak::Yeniler:
            p.yenilerdenDoldur(tablo, row);
            break;
        case Kaynak::Kampanyali:
            try {
                p.kampanyalidanDoldur(tablo, row,
                                      b_.sbilgi->carikod().contains(QStringLiteral("BDM")),
                                      b_.usdKur ? b_.usdKur() : 1.0, b_.eurKur ? b_.eurKur() : 1.0);
            } catch (const std::exception& e) {
                MesajKutusu(QString::fromUtf8(e.what()), MesajTuru::Hata, QMessageBox::Ok, 2);
                return;
            }
            break;
    }
    const Kalem kalem = listedenKalem(tablo, row);
    p.gonder = [this, &p, &kalem] { return SepeteEkle(p, kalem); };
    emit pencereAcildi(&p);
    if (p.exec() != QDialog::Accepted)
        return;
    b_.sepet->SepetYenile();
    emit sepetDegisti();
}

void SepetIslemleri::SatirDuzenle(int sepetRow) {
    platform::MemTable& sepet = b_.sepet->sepet;
    if (!sepet.isActive() || sepetRow < 0 || sepetRow >= sepet.rowCount())
        return;
    Tstokayarinti p(b_.anaPencere);
    hazirla(p);
    p.sepettenDoldur(sepet, sepetRow);
    const Kalem kalem = sepettenKalem(sepet, sepetRow);
    bool gonderildi = false;
    p.gonder = [this, &p, &kalem, &gonderildi] {
        gonderildi = true;
        return SatirGuncelle(p, kalem);
    };
    emit pencereAcildi(&p);
    const bool alindi = p.exec() == QDialog::Accepted;
    // Whatever the server answered, the basket shows what it holds now (a refused line may
    // have been deleted meanwhile).
    if (gonderildi)
        b_.sepet->SepetYenile();
    if (alindi)
        emit sepetDegisti();
}

bool SepetIslemleri::satirGonder(const std::function<qint32(remote::ServerConnection&)>& cagri) {
    qint32 sonuc = 0;
    QString hata;
    const bool cagrildi = common::anaBaglantidaCagir(*b_.bagc, [&](remote::ServerConnection& c) {
        try {
            sonuc = cagri(c);
        } catch (const std::exception& e) {
            // The server's own words (an account closed, a session refused, a broken call).
            hata = QString::fromUtf8(e.what());
            if (hata.isEmpty())
                hata = QStringLiteral("Beklenmeyen bir hata oluştu.");
        }
    });
    if (!cagrildi)
        return false;  // the connection message has been shown
    if (hata.isEmpty() && sonuc == 1)
        return true;
    MesajKutusu(hata.isEmpty() ? reddedilmeNedeni(sonuc) : hata, MesajTuru::Hata, QMessageBox::Ok,
                2);
    return false;
}

bool SepetIslemleri::SepeteEkle(const Tstokayarinti& p, const Kalem& k) {
    const std::optional<Degerler> d = oku(p);
    if (!d)
        return false;
    return satirGonder([&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        return proxy.SepetEkle(b_.sbilgi->kopya(), b_.sbilgi->CARINO(), k.stokno, k.barkod, k.adi,
                               d->miktar, std::round(k.kdv), d->fiyat, d->indirim,
                               b_.sbilgi->Sirano(), k.kampanyali);
    });
}

bool SepetIslemleri::SatirGuncelle(const Tstokayarinti& p, const Kalem& k) {
    const std::optional<Degerler> d = oku(p);
    if (!d)
        return false;
    return satirGonder([&](remote::ServerConnection& c) {
        remote::TServerMethods1Client proxy(&c);
        return proxy.SepetGuncelle(b_.sbilgi->kopya(), b_.sbilgi->CARINO(), 0, k.barkod, k.adi,
                                   d->miktar, std::round(k.kdv), d->fiyat, d->indirim,
                                   b_.sbilgi->Sirano(), k.sirano);
    });
}

}  // namespace kv::app
