/*
 * Runs the desk's server calls in the background through cagri_. Each method copies what it needs
 * from the login record when it is called, and its lambda builds a proxy on the call's connection.
 * The two customer lists share listele, which copies and checks the answer table. sayilar fills
 * DeskCounts from two calls, and rapor brings the report's document back.
 */
#include "service/MasaServisi.h"

#include "remote/TServerMethods1Client.h"

namespace kv::service {

namespace {

// The days since 30 December 1899, as the wire carries a date.
double gunSayisi(const QDate& d) {
    // daysTo is negative for earlier dates and 0 when a date is invalid, so an unset date goes out
    // as 0.
    return double(QDate(1899, 12, 30).daysTo(d));
}

}  // namespace

QString MasaServisi::mesaj(const ServisHatasi& h) {
    return h.gosterilecekMesaj();
}

void MasaServisi::listele(QObject* pencere, ListeCagrisi al, Devam<Tablo> devam) const {
    // Copied now, because the desk may write another customer into the login record before the
    // call runs.
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    cagri_.calistir<Tablo>(
        pencere,
        [kayit, al = std::move(al)](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            auto t = std::make_shared<platform::MemTable>();
            // Copied into a table this call owns, so the result does not refer into the proxy that
            // ends with this lambda.
            t->copyFrom(al(proxy, kayit->kopya()));
            // A table missing a Customer column throws here, so the window gets an error, not a
            // table that oku cannot read.
            Customer::denetle(*t);
            return t;
        },
        std::move(devam));
}

void MasaServisi::ara(QObject* pencere, const QString& aranan, Devam<Tablo> devam) const {
    listele(
        pencere,
        [aranan](remote::TServerMethods1Client& p, std::unique_ptr<remote::TSonucBilgisi> k)
            -> const platform::MemTable& { return p.CariAra(std::move(k), aranan); },
        std::move(devam));
}

void MasaServisi::durumaGore(QObject* pencere, int kod, Devam<Tablo> devam) const {
    listele(
        pencere,
        [kod](remote::TServerMethods1Client& p, std::unique_ptr<remote::TSonucBilgisi> k)
            -> const platform::MemTable& { return p.CariSepetVer(std::move(k), kod); },
        std::move(devam));
}

void MasaServisi::sayilar(QObject* pencere, Devam<DeskCounts> devam) const {
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    cagri_.calistir<DeskCounts>(
        pencere,
        [kayit](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            DeskCounts d;
            d.sepet = proxy.SepetSayisi(kayit->kopya());
            // A new record with its default values: the counters are the session user's own.
            if (const remote::TTusSonuclari* t =
                    proxy.TusSonuclariVer(std::make_unique<remote::TSonucBilgisi>())) {
                // A null answer leaves the six state counters at 0.
                d.alindi = t->Alindi();
                d.onaylandi = t->Onaylandi();
                d.goruldu = t->Goruldu();
                d.parcaliHazirlandi = t->ParcaliHazirlandi();
                d.hazirlandi = t->Hazirlandi();
                d.sevkEdildi = t->SevkEdildi();
            }
            return d;
        },
        std::move(devam));
}

void MasaServisi::rapor(QObject* pencere, const RaporIstegi& istek,
                        Devam<RaporBelgesi> devam) const {
    const qint32 sirano = giris_.Sirano();
    cagri_.calistir<RaporBelgesi>(
        pencere,
        [sirano, istek](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            RaporBelgesi b;
            if (const QByteArray* akis = proxy.RaporGetir(
                    istek.raporno, istek.raporno, sirano, istek.carino, istek.saticiadi,
                    gunSayisi(istek.tarih1), gunSayisi(istek.tarih2), b.boyut))
                b.belge = *akis;
            return b;
        },
        std::move(devam));
}

}  // namespace kv::service
