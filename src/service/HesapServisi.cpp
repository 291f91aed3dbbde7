/*
 * Runs the account's reads and balance changes through cagri_.calistir. Each public method copies
 * what it needs from the login record, and its lambda, given a connection, builds a local proxy,
 * calls the server and returns the typed value for the continuation. The lambdas capture values
 * only, never this or giris_. Answer tables are copied and their columns checked before they leave
 * the lambda. The three balance changes share degistir, which keeps a refusal as data and then
 * reads the balances again on the same connection.
 */
#include "service/HesapServisi.h"

#include "remote/TServerMethods1Client.h"

namespace kv::service {

namespace {

using Tablo = HesapServisi::Tablo;

// The answer's table copied into one of the call's own, its columns checked.
template <std::size_t N>
Tablo tablo(const platform::MemTable& cevap, QStringView kayit,
            const std::array<QStringView, N>& kolonlar) {
    // The proxy's answer is only a reference, and the proxy is a local of the caller; the copy in
    // a new shared table is what leaves. A missing column throws KolonEksik, so the call fails
    // rather than passing on a short table.
    auto t = std::make_shared<platform::MemTable>();
    t->copyFrom(cevap);
    kolonlariDenetle(*t, kayit, kolonlar);
    return t;
}

// Shared by bakiyeler and by degistir's read-back, so both lists are read and checked alike
// through OpenBalance::denetle.
Tablo bakiyeleriOku(remote::ServerConnection& c, qint32 carino) {
    remote::TServerMethods1Client proxy(&c);
    auto t = std::make_shared<platform::MemTable>();
    t->copyFrom(proxy.BakiyelerVer(carino));
    OpenBalance::denetle(*t);
    return t;
}

OrderFooter dipOku(remote::ServerConnection& c, qint32 carino, int idno) {
    remote::TServerMethods1Client proxy(&c);
    OrderFooter d;
    // With no footer from the server, d keeps OrderFooter's defaults and no error is raised.
    if (const remote::TSiparisDipAyrinti* dip = proxy.SiparisAytintisiDip(carino, idno)) {
        d.durumu = dip->Durumu();
        d.teslimCinsi = dip->TeslimCinsi();
        d.kargoCinsi = dip->KargoCinsi();
        d.kargo = dip->Kargo();
        d.veren = dip->Veren();
        d.sizinMesaj = dip->SizinMesaj();
        d.bizimMesaj = dip->BizimMesaj();
        d.saticiNotu = dip->SaticiNotu();
    }
    return d;
}

}  // namespace

QString HesapServisi::mesaj(const ServisHatasi& h) {
    return h.gosterilecekMesaj();
}

void HesapServisi::oncekiSiparisler(QObject* pencere, Devam<Tablo> devam) const {
    // Read here, before the call starts, and captured by value.
    const qint32 carino = giris_.CARINO();
    cagri_.calistir<Tablo>(
        pencere,
        [carino](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            return tablo(proxy.OncekiSiparisler2(carino), u"sipariş", Order::kColumns);
        },
        std::move(devam));
}

void HesapServisi::siparisAyrintisi(QObject* pencere, int idno,
                                    Devam<SiparisAyrintisi> devam) const {
    const qint32 carino = giris_.CARINO();
    const int tip = giris_.MusteriTipi();
    cagri_.calistir<SiparisAyrintisi>(
        pencere,
        [carino, tip, idno](remote::ServerConnection& c) {
            SiparisAyrintisi a;
            {
                // Scoped so this proxy is gone before dipOku builds its own on the same
                // connection.
                remote::TServerMethods1Client proxy(&c);
                a.satirlar = tablo(proxy.SiparisAyrintisi(carino, idno), u"sipariş satırı",
                                   OrderLine::kColumns);
            }
            // The footer names the order's own account: the server gives nothing for another.
            if (a.satirlar->rowCount() > 0) {
                a.dip = dipOku(c, carino, idno);
                // tip was taken when the call started and goes to saticiNotunuAyikla for the
                // seller note.
                a.dip.saticiNotunuAyikla(tip);
            }
            return a;
        },
        std::move(devam));
}

void HesapServisi::siparisDipi(QObject* pencere, int idno, Devam<OrderFooter> devam) const {
    const int tip = giris_.MusteriTipi();
    cagri_.calistir<OrderFooter>(
        pencere,
        [tip, idno](remote::ServerConnection& c) {
            // Passes 0 where siparisAyrintisi passes the login account's carino.
            OrderFooter d = dipOku(c, 0, idno);
            d.saticiNotunuAyikla(tip);
            return d;
        },
        std::move(devam));
}

void HesapServisi::bakiyeler(QObject* pencere, Devam<Tablo> devam) const {
    const qint32 carino = giris_.CARINO();
    cagri_.calistir<Tablo>(
        pencere, [carino](remote::ServerConnection& c) { return bakiyeleriOku(c, carino); },
        std::move(devam));
}

void HesapServisi::tumSiparisler(QObject* pencere, int stokno, Devam<Tablo> devam) const {
    const qint32 carino = giris_.CARINO();
    cagri_.calistir<Tablo>(
        pencere,
        [carino, stokno](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            // Rows are checked against OrderLine::kColumns, the record siparisAyrintisi uses for
            // an order's lines.
            return tablo(proxy.TumSiparislerVer(carino, stokno), u"sipariş satırı",
                         OrderLine::kColumns);
        },
        std::move(devam));
}

void HesapServisi::ekstre(QObject* pencere, Devam<Tablo> devam) const {
    const qint32 carino = giris_.CARINO();
    cagri_.calistir<Tablo>(
        pencere,
        [carino](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            return tablo(proxy.CariEkstreVer(carino), u"ekstre hareketi", StatementRow::kColumns);
        },
        std::move(devam));
}

void HesapServisi::fatura(QObject* pencere, int idno, Devam<Fatura> devam) const {
    const qint32 carino = giris_.CARINO();
    cagri_.calistir<Fatura>(
        pencere,
        [carino, idno](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            Fatura f;
            f.satirlar =
                tablo(proxy.FaturaGetir(carino, idno), u"fatura satırı", InvoiceLine::kColumns);
            // Totals come from a second call keyed by idno alone. An inactive or empty answer
            // leaves toplam empty without error; otherwise its columns are checked and row 0 is
            // read.
            const platform::MemTable& alt = proxy.FaturaAltGetir(idno);
            if (alt.isActive() && alt.rowCount() > 0) {
                kolonlariDenetle(alt, u"fatura toplamı", InvoiceTotals::kColumns);
                f.toplam = InvoiceTotals::oku(alt, 0);
            }
            return f;
        },
        std::move(devam));
}

void HesapServisi::tahsilat(QObject* pencere, int idno, Devam<Tablo> devam) const {
    cagri_.calistir<Tablo>(
        pencere,
        [idno](remote::ServerConnection& c) {
            remote::TServerMethods1Client proxy(&c);
            // No account number is sent here, only idno.
            return tablo(proxy.Tahsilat(idno), u"tahsilat satırı", CollectionRow::kColumns);
        },
        std::move(devam));
}

void HesapServisi::degistir(
    QObject* pencere,
    std::function<void(remote::ServerConnection&, const remote::TSonucBilgisi&)> is,
    Devam<DegisiklikCevabi> devam) const {
    // The shared_ptr owns kopya()'s result, so the lambda works on it rather than on giris_, for
    // as long as the lambda lives.
    auto kayit = std::shared_ptr<remote::TSonucBilgisi>(giris_.kopya());
    cagri_.calistir<DegisiklikCevabi>(
        pencere,
        [kayit, is = std::move(is)](remote::ServerConnection& c) {
            DegisiklikCevabi cevap;
            try {
                // Any exception is caught and kept as cevap.red, so a refusal does not end the
                // call and the read-back still runs.
                is(c, *kayit);
            } catch (...) {
                cevap.red = ServisHatasi::cagriHatasi(std::current_exception());
            }
            // Read again either way: after a refusal the list shows what the server holds.
            try {
                // Only std::exception failures are caught here; bakiyeler is then null, while any
                // red from the change is still delivered.
                cevap.bakiyeler = bakiyeleriOku(c, kayit->CARINO());
            } catch (const std::exception&) {
                cevap.bakiyeler = nullptr;
            }
            return cevap;
        },
        std::move(devam));
}

void HesapServisi::bakiyeSil(QObject* pencere, const OpenBalance& b,
                             Devam<DegisiklikCevabi> devam) const {
    // Each change passes the server its own further kopya() of the record that degistir hands it.
    degistir(
        pencere,
        [b](remote::ServerConnection& c, const remote::TSonucBilgisi& k) {
            remote::TServerMethods1Client proxy(&c);
            // Sends both miktar and kalan. By contrast, bakiyeDegistir sends yeni twice, and
            // fiyatDegistir sends miktar twice with 0 in place of stokno.
            proxy.BakiyeDuzenle(k.kopya(), b.satir.stokno, b.satir.sirano, b.stokharNo,
                                b.satir.miktar, b.satir.kalan, b.satir.barkod);
        },
        std::move(devam));
}

void HesapServisi::bakiyeDegistir(QObject* pencere, const OpenBalance& b, int yeni,
                                  Devam<DegisiklikCevabi> devam) const {
    degistir(
        pencere,
        [b, yeni](remote::ServerConnection& c, const remote::TSonucBilgisi& k) {
            remote::TServerMethods1Client proxy(&c);
            proxy.BakiyeDegistir(k.kopya(), b.satir.stokno, b.satir.sirano, b.stokharNo, yeni, yeni,
                                 b.satir.barkod);
        },
        std::move(devam));
}

void HesapServisi::fiyatDegistir(QObject* pencere, const OpenBalance& b, double fiyat,
                                 double iskonto, Devam<DegisiklikCevabi> devam) const {
    degistir(
        pencere,
        [b, fiyat, iskonto](remote::ServerConnection& c, const remote::TSonucBilgisi& k) {
            remote::TServerMethods1Client proxy(&c);
            proxy.BakiyeFiyatDegistir(k.kopya(), 0, b.satir.sirano, b.stokharNo, b.satir.miktar,
                                      b.satir.miktar, b.satir.barkod, fiyat, iskonto);
        },
        std::move(devam));
}

}  // namespace kv::service
