/*
 * Runs the basket's server calls in the background through cagri_. Calls that change the basket
 * copy the login record when they start and send the change with a fresh copy of it. They then
 * read the basket back on the same connection through cevapla or sonraOku. Those two helpers catch
 * a failed read, so the change's own answer still reaches the window, with a null basket. The
 * plain reads catch nothing, so any failure in them ends the call.
 */
#include "service/SepetServisi.h"

#include <QUuid>

#include <cmath>

#include "remote/TServerMethods1Client.h"

namespace kv::service {

namespace {

// The basket of the account, read on the call's connection.
SepetServisi::Tablo sepetiOku(remote::ServerConnection& c, qint32 carino) {
    remote::TServerMethods1Client proxy(&c);
    auto t = std::make_shared<platform::MemTable>();
    t->copyFrom(proxy.SepetVer(carino));
    // A basket table lacking a BasketLine column throws here instead of being returned.
    kolonlariDenetle(*t, u"sepet satırı", BasketLine::kColumns);
    return t;
}

// After a line was sent: the basket as the server holds it now; a basket that cannot be read
// then leaves the answer to the send as it is.
SepetServisi::SatirCevabi cevapla(remote::ServerConnection& c, qint32 carino, qint32 sonuc) {
    SepetServisi::SatirCevabi cevap;
    // Only 1 means the line was taken. Any other answer gets its reason from reddedilmeNedeni; -1,
    // for example, gives the price, discount or quantity text.
    cevap.alindi = sonuc == 1;
    if (!cevap.alindi)
        cevap.red = SepetServisi::reddedilmeNedeni(sonuc);
    // A failed read does not turn a sent line into an error: the answer keeps alindi and red, with
    // a null basket.
    try {
        cevap.sepet = sepetiOku(c, carino);
    } catch (const std::exception&) {
        cevap.sepet = nullptr;
    }
    return cevap;
}

// After a deletion or an order: the basket as the server holds it now, or null.
SepetServisi::SepetCevabi sonraOku(remote::ServerConnection& c, qint32 carino, bool tamam) {
    SepetServisi::SepetCevabi cevap;
    // tamam is what the caller reports of the change; the read below cannot alter it.
    cevap.tamam = tamam;
    try {
        cevap.sepet = sepetiOku(c, carino);
    } catch (const std::exception&) {
        cevap.sepet = nullptr;
    }
    return cevap;
}

}  // namespace

QString SepetServisi::reddedilmeNedeni(qint32 sonuc) {
    if (sonuc == 0)
        return QStringLiteral("Ürün ya da cari bulunamadı");
    if (sonuc == -1)
        return QStringLiteral("Fiyat, indirim ya da miktar kabul edilmedi");
    // Any other answer is shown with its number, so 2 gives "cevap 2".
    return QStringLiteral("Sunucu satırı kabul etmedi (cevap %1)").arg(sonuc);
}

void SepetServisi::yukle(QObject* pencere, std::function<void(Sonuc<Tablo>)> devam) const {
    // Read on the caller's side when the call starts, so the background call loads the account
    // chosen at that moment.
    const qint32 carino = giris_.CARINO();
    cagri_.calistir<Tablo>(
        pencere, [carino](remote::ServerConnection& c) { return sepetiOku(c, carino); },
        std::move(devam));
}

void SepetServisi::sekmeyiYukle(QObject* pencere,
                                std::function<void(Sonuc<SekmeIcerigi>)> devam) const {
    const qint32 carino = giris_.CARINO();
    cagri_.calistir<SekmeIcerigi>(
        pencere,
        [carino](remote::ServerConnection& c) {
            SekmeIcerigi s;
            // All three reads use one connection. A failure in any of them, a missing column
            // included, fails the whole call, and nothing partial is returned.
            s.sepet = sepetiOku(c, carino);
            remote::TServerMethods1Client proxy(&c);
            s.teslimTurleri = DeliveryChoice::hepsi(proxy.TeslimVer(), u"teslim türü");
            s.kargoTurleri = DeliveryChoice::hepsi(proxy.KargoVer(), u"kargo türü");
            return s;
        },
        std::move(devam));
}

void SepetServisi::kargolar(QObject* pencere, int kargoTuru,
                            std::function<void(Sonuc<std::vector<CargoCompany>>)> devam) const {
    cagri_.calistir<std::vector<CargoCompany>>(
        pencere,
        [kargoTuru](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            return CargoCompany::hepsi(proxy.KargolarVer(kargoTuru));
        },
        std::move(devam));
}

void SepetServisi::satirSil(QObject* pencere, int sirano, const QString& aciklama,
                            std::function<void(Sonuc<SepetCevabi>)> devam) const {
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    cagri_.calistir<SepetCevabi>(
        pencere,
        [kayit, sirano, aciklama](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            // The proxy takes its record by unique_ptr, so each call gets a new copy of the one
            // captured at the start. tamam is true whenever the delete returns without throwing.
            proxy.SepetSatirSil(std::make_unique<remote::TSonucBilgisi>(*kayit), sirano, aciklama);
            return sonraOku(c, kayit->CARINO(), true);
        },
        std::move(devam));
}

void SepetServisi::hepsiniSil(QObject* pencere,
                              std::function<void(Sonuc<SepetCevabi>)> devam) const {
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    cagri_.calistir<SepetCevabi>(
        pencere,
        [kayit](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            proxy.SepetHepsiniSil(std::make_unique<remote::TSonucBilgisi>(*kayit));
            return sonraOku(c, kayit->CARINO(), true);
        },
        std::move(devam));
}

void SepetServisi::siparisKaydet(QObject* pencere, const Siparis& s,
                                 std::function<void(Sonuc<SepetCevabi>)> devam) const {
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    // Each sending has a key of its own: should its answer be lost on the way, the call goes
    // once more with the same key and the server stores the order once.
    const std::string anahtar = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    cagri_.calistir<SepetCevabi>(
        pencere,
        [kayit, s, anahtar](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            // Set on the proxy before SiparisKaydet, so this sending carries the key made once
            // above.
            proxy.setIdempotencyKey(anahtar);
            const bool kaydedildi = proxy.SiparisKaydet(
                std::make_unique<remote::TSonucBilgisi>(*kayit), kayit->CARINO(), s.teslim,
                s.kargoTuru, s.aciklama, kayit->Sirano(), s.kargoFirma);
            // A refused order still reads the basket back, with tamam false.
            return sonraOku(c, kayit->CARINO(), kaydedildi);
        },
        std::move(devam));
}

QString SepetServisi::kullaniciAdi() const {
    // Read from the login record at each call, so both names follow the record as the desk changes
    // it.
    return giris_.ADI();
}

QString SepetServisi::cariAdi() const {
    return giris_.CariAdi();
}

void SepetServisi::stoktanEkle(QObject* pencere, const StockItem& k, const Degerler& d,
                               std::function<void(Sonuc<SatirCevabi>)> devam) const {
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    cagri_.calistir<SatirCevabi>(
        pencere,
        [kayit, k, d](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            // k.kdv is rounded to the nearest whole number, with halves away from zero: 17.5 goes
            // as 18 and 7.4 as 7.
            const qint32 sonuc =
                proxy.SepetEkle(std::make_unique<remote::TSonucBilgisi>(*kayit), kayit->CARINO(),
                                k.stokno, k.barkod, k.adi, d.miktar, std::round(k.kdv), d.fiyat,
                                d.indirim, kayit->Sirano(), k.kampanyali);
            return cevapla(c, kayit->CARINO(), sonuc);
        },
        std::move(devam));
}

void SepetServisi::satirGuncelle(QObject* pencere, const BasketLine& s, const Degerler& d,
                                 std::function<void(Sonuc<SatirCevabi>)> devam) const {
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    cagri_.calistir<SatirCevabi>(
        pencere,
        [kayit, s, d](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            // The line to change is named by s.sirano, and s.kdv is rounded the same way as in
            // stoktanEkle.
            const qint32 sonuc = proxy.SepetGuncelle(
                std::make_unique<remote::TSonucBilgisi>(*kayit), kayit->CARINO(), 0, s.barkod,
                s.stokAdi, d.miktar, std::round(s.kdv), d.fiyat, d.indirim, kayit->Sirano(),
                s.sirano);
            return cevapla(c, kayit->CARINO(), sonuc);
        },
        std::move(devam));
}

}  // namespace kv::service
