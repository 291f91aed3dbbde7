#include "app/SepetIslemleri.h"

#include <QPointer>
#include <cmath>

#include "basket/Sepet.h"
#include "catalogue/Tstokayarinti.h"
#include "common/MesajKutusu.h"

namespace kv::app {

using catalogue::Tstokayarinti;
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

}  // namespace

SepetIslemleri::SepetIslemleri(Baglam baglam, QObject* parent)
    : QObject(parent), b_(std::move(baglam)) {}

void SepetIslemleri::Ac(Kaynak kaynak, platform::MemTable& tablo, int row) {
    if (!tablo.isActive() || row < 0 || row >= tablo.rowCount())
        return;
    tablo.setRecNo(row);
    if (b_.sepet->sepet.isActive()) {
        ac(kaynak, tablo, row);
        return;
    }
    // The basket first: an item already in it opens its line. The list may have changed by
    // the time it comes; the item is found again by its number.
    const int stokno = service::StockItem::oku(tablo, row).stokno;
    platform::MemTable* t = &tablo;
    b_.servis->yukle(
        b_.sepet, [this, kaynak, t, stokno](service::Sonuc<service::SepetServisi::Tablo> s) {
            if (!s.tamam()) {
                MesajKutusu(s.hata->gosterilecekMesaj(), MesajTuru::Hata, QMessageBox::Ok, 2);
                emit islemBitti();
                return;
            }
            b_.sepet->sepetiGoster(**s.deger);
            for (int r = 0; t->isActive() && r < t->rowCount(); ++r) {
                if (service::StockItem::oku(*t, r).stokno == stokno) {
                    ac(kaynak, *t, r);
                    return;
                }
            }
            emit islemBitti();
        });
}

void SepetIslemleri::ac(Kaynak kaynak, const platform::MemTable& tablo, int row) {
    const int stokno = service::StockItem::oku(tablo, row).stokno;
    const int satir = service::BasketLine::stokSatiri(b_.sepet->sepet, stokno);
    if (satir >= 0)
        SatirDuzenle(satir);
    else
        SatirAc(kaynak, tablo, row);
}

void SepetIslemleri::hazirla(Tstokayarinti& p) const {
    const int tip = b_.kullaniciTipi ? b_.kullaniciTipi() : 0;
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
                p.kampanyalidanDoldur(tablo, row, b_.bdmCari && b_.bdmCari(),
                                      b_.usdKur ? b_.usdKur() : 1.0, b_.eurKur ? b_.eurKur() : 1.0);
            } catch (const std::exception& e) {
                MesajKutusu(QString::fromUtf8(e.what()), MesajTuru::Hata, QMessageBox::Ok, 2);
                emit islemBitti();
                return;
            }
            break;
    }
    // What is sent when the window closes is the item it was opened for, whatever the list
    // holds by then.
    const service::StockItem kalem = service::StockItem::oku(tablo, row);
    p.gonder = [this, &p, kalem](std::function<void(bool)> bitti) {
        SepeteEkle(p, kalem, std::move(bitti));
    };
    emit pencereAcildi(&p);
    if (p.exec() == QDialog::Accepted)
        emit sepetDegisti();
    emit islemBitti();
}

void SepetIslemleri::SatirDuzenle(int sepetRow) {
    platform::MemTable& sepet = b_.sepet->sepet;
    if (!sepet.isActive() || sepetRow < 0 || sepetRow >= sepet.rowCount())
        return;
    Tstokayarinti p(b_.anaPencere);
    hazirla(p);
    p.sepettenDoldur(sepet, sepetRow);
    const service::BasketLine satir = service::BasketLine::oku(sepet, sepetRow);
    p.gonder = [this, &p, satir](std::function<void(bool)> bitti) {
        SatirGuncelle(p, satir, std::move(bitti));
    };
    emit pencereAcildi(&p);
    if (p.exec() == QDialog::Accepted)
        emit sepetDegisti();
    emit islemBitti();
}

void SepetIslemleri::cevapla(service::Sonuc<service::SepetServisi::SatirCevabi> s,
                             const std::function<void(bool)>& bitti) {
    if (!s.tamam()) {
        // The server's own words (an account closed, a session refused) or the connection
        // message for a call that broke off; the basket as the server holds it now, as far as
        // it can be read.
        MesajKutusu(s.hata->gosterilecekMesaj(), MesajTuru::Hata, QMessageBox::Ok, 2);
        if (s.hata->tur != service::ServisHatasi::Tur::Baglanamadi)
            sepetiYenile();
        bitti(false);
        return;
    }
    // Whatever the server answered, the basket shows what it holds now (a refused line may
    // have been deleted meanwhile).
    if (s.deger->sepet)
        b_.sepet->sepetiGoster(*s.deger->sepet);
    else
        sepetiYenile();
    if (!s.deger->alindi)
        MesajKutusu(s.deger->red, MesajTuru::Hata, QMessageBox::Ok, 2);
    bitti(s.deger->alindi);
}

void SepetIslemleri::sepetiYenile() {
    b_.servis->yukle(b_.sepet, [this](service::Sonuc<service::SepetServisi::Tablo> s) {
        if (s.tamam())
            b_.sepet->sepetiGoster(**s.deger);
    });
}

void SepetIslemleri::SepeteEkle(const Tstokayarinti& p, const service::StockItem& k,
                                std::function<void(bool)> bitti) {
    const std::optional<Degerler> d = oku(p);
    if (!d) {
        bitti(false);
        return;
    }
    b_.servis->stoktanEkle(this, k, {d->miktar, d->fiyat, d->indirim},
                           [this, bitti](service::Sonuc<service::SepetServisi::SatirCevabi> s) {
                               cevapla(std::move(s), bitti);
                           });
}

void SepetIslemleri::SatirGuncelle(const Tstokayarinti& p, const service::BasketLine& satir,
                                   std::function<void(bool)> bitti) {
    const std::optional<Degerler> d = oku(p);
    if (!d) {
        bitti(false);
        return;
    }
    b_.servis->satirGuncelle(this, satir, {d->miktar, d->fiyat, d->indirim},
                             [this, bitti](service::Sonuc<service::SepetServisi::SatirCevabi> s) {
                                 cevapla(std::move(s), bitti);
                             });
}

}  // namespace kv::app
