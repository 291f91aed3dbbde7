// The typed records against the real server's tables: every column a record reads is in the
// table the server answers with, and a table without one of them is an error, never a 0.
#include <gtest/gtest.h>
#include <QTest>

#include "platform/MemTable.h"
#include "platform/UiThreadGuard.h"
#include "remote/TServerMethods1Client.h"
#include "remote/TableJson.h"
#include "service/HesapServisi.h"
#include "service/IcerikServisi.h"
#include "service/KatalogServisi.h"
#include "service/Kayitlar.h"
#include "service/MasaServisi.h"
#include "service/SepetKayitlari.h"
#include "service/SepetServisi.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;

namespace {

// Fixture for the tests that talk to the test server: ServerTest supplies the server, `ana` is a
// connection signed in as the dealer workstation, and `giris` carries the dealer account and
// sirano 1. Every service under test is built from these two.
class Records : public test::ServerTest {
  protected:
    // The base SetUp runs first so that `server` has a host and port before `ana` is pointed at
    // it. Signing in has to finish before any service uses `ana`.
    void SetUp() override {
        ServerTest::SetUp();
        ana.setHostName(server.host());
        ana.setPort(QString::number(server.port()));
        test::signIn(ana, test::kDealerWorkstation);
        giris.setCARINO(test::kDealerAccount);
        giris.setSirano(1);
    }
    // Turns a callback-style service call into a plain value. f receives a continuation that
    // stores the result in s, and qWaitFor keeps the Qt event loop turning for up to 30 s so that
    // the continuation can run. On a timeout the expectation fails and a default-constructed Sonuc
    // comes back, which the callers' ASSERT on tamam() then checks.
    template <class T>
    service::Sonuc<T> wait(const std::function<void(std::function<void(service::Sonuc<T>)>)>& f) {
        // Stays empty until the continuation runs, and the wait loop polls exactly that.
        std::optional<service::Sonuc<T>> s;
        f([&](service::Sonuc<T> r) { s = std::move(r); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.has_value(); }, 30000));
        return s ? std::move(*s) : service::Sonuc<T>{};
    }
    // Signed in once in SetUp and shared by every service a test builds.
    remote::ServerConnection ana;
    // The caller record the services are given. Tests that call the proxy directly pass a copy of
    // it from kopya() so that the record itself stays usable.
    remote::TSonucBilgisi giris;
};

// Column names in table order, from 0 to columnCount()-1. A table with no columns gives an empty
// vector.
std::vector<QString> columnsOf(const platform::MemTable& t) {
    std::vector<QString> c;
    for (int i = 0; i < t.columnCount(); ++i)
        c.push_back(t.columnName(i));
    return c;
}

// Makes one non-fatal expectation per required name, so a table missing several columns reports
// each of them and the test goes on. The match is exact QString equality, so "STOK_NO" does not
// satisfy "STOKNO".
template <std::size_t N>
void expectAll(const platform::MemTable& t, const std::array<QStringView, N>& names) {
    const auto have = columnsOf(t);
    for (QStringView n : names) {
        EXPECT_NE(std::find(have.begin(), have.end(), n.toString()), have.end())
            << "the server's table has no column " << n.toString().toStdString();
    }
}

}  // namespace

// The stock search's and the basket's tables as the server sends them hold every column the
// records read, and a row reads back as the server stored it.
TEST_F(Records, EveryRecordColumnIsInTheServersTable) {
    // The catalogue search for "FREN" gives the stock table that the rest of this test builds on.
    service::KatalogServisi katalog(ana, giris);
    auto ara = wait<service::KatalogServisi::Tablo>(
        [&](auto devam) { katalog.ara(nullptr, QStringLiteral("FREN"), devam); });
    ASSERT_TRUE(ara.tamam()) << ara.hata->mesaj.toStdString();
    // deger holds a table handle, so it takes two dereferences to reach the MemTable.
    const platform::MemTable& stok = **ara.deger;
    ASSERT_GT(stok.rowCount(), 0);
    expectAll(stok, service::StockItem::kColumns);
    // Row 0 is compared with the database through its barcode, so a column read into the wrong
    // field would show up as a different stock number.
    const service::StockItem kalem = service::StockItem::oku(stok, 0);
    EXPECT_EQ(
        QString::number(kalem.stokno),
        server.query(
            QStringLiteral("SELECT stokno FROM stoklar WHERE barkod = '%1'").arg(kalem.barkod)));

    // Adds 3 of the item at its own price. The basket table the server sends back is then checked
    // in the same way as the stock table.
    service::SepetServisi sepet(ana, giris);
    auto ekle = wait<service::SepetServisi::SatirCevabi>([&](auto devam) {
        sepet.stoktanEkle(nullptr, kalem, {3, kalem.fiyat, 0}, devam);
    });
    ASSERT_TRUE(ekle.tamam()) << ekle.hata->mesaj.toStdString();
    // alindi false means the server turned the line down, and red holds its reason.
    ASSERT_TRUE(ekle.deger->alindi) << ekle.deger->red.toStdString();
    ASSERT_TRUE(ekle.deger->sepet);
    expectAll(*ekle.deger->sepet, service::BasketLine::kColumns);
    // Exactly one row after a single add means the dealer's basket held nothing before it.
    ASSERT_EQ(ekle.deger->sepet->rowCount(), 1);
    const service::BasketLine satir = service::BasketLine::oku(*ekle.deger->sepet, 0);
    EXPECT_EQ(satir.stokno, kalem.stokno);
    EXPECT_EQ(satir.miktar, 3);
    EXPECT_EQ(satir.barkod, kalem.barkod);
    // stokSatiri gives the row of a stock number, or -1 when it is absent. Adding 100000 gives a
    // stock number that the one-line basket does not hold.
    EXPECT_EQ(service::BasketLine::stokSatiri(*ekle.deger->sepet, kalem.stokno), 0);
    EXPECT_EQ(service::BasketLine::stokSatiri(*ekle.deger->sepet, kalem.stokno + 100000), -1);
}

// The basket tab's choice lists: the delivery modes, cargo types and a cargo type's companies
// as the server sends them hold every column their records read, and read back in the
// server's order with the server's identifiers.
TEST_F(Records, TheBasketChoicesReadTheServersTables) {
    {
        // The raw proxy calls run on a clone inside their own scope. They return the tables the
        // service reads, so the column check happens before any record parses them. Both choice
        // lists are read with DeliveryChoice's columns, and companies are fetched for cargo type
        // 3, the type used below.
        auto c = ana.clone();
        remote::TServerMethods1Client proxy(c.get());
        expectAll(proxy.TeslimVer(), service::DeliveryChoice::kColumns);
        expectAll(proxy.KargoVer(), service::DeliveryChoice::kColumns);
        expectAll(proxy.KargolarVer(3), service::CargoCompany::kColumns);
    }
    service::SepetServisi sepet(ana, giris);
    // Loading the tab yields the basket and both choice lists in one result.
    auto sekme = wait<service::SepetServisi::SekmeIcerigi>(
        [&](auto devam) { sepet.sekmeyiYukle(nullptr, devam); });
    ASSERT_TRUE(sekme.tamam()) << sekme.hata->mesaj.toStdString();
    ASSERT_TRUE(sekme.deger->sepet);
    EXPECT_EQ(sekme.deger->sepet->rowCount(), 0);
    // Renders each choice as an "id|name" line, in order. A reordered or renumbered list then
    // fails the comparison with the server's sorted query.
    const auto joined = [](const std::vector<service::DeliveryChoice>& v) {
        QStringList l;
        for (const auto& c : v)
            l << QStringLiteral("%1|%2").arg(c.id).arg(c.adi);
        return l.join(QLatin1Char('\n'));
    };
    EXPECT_EQ(joined(sekme.deger->teslimTurleri),
              server.query(QStringLiteral("SELECT id, adi FROM teslim_turleri ORDER BY sira, id")));
    EXPECT_EQ(joined(sekme.deger->kargoTurleri),
              server.query(QStringLiteral("SELECT id, adi FROM kargo_turleri ORDER BY sira, id")));
    // These fixed counts and entries pin down the seeded data, so that the ordered comparisons
    // above cannot pass on two empty lists.
    ASSERT_EQ(sekme.deger->teslimTurleri.size(), 3u);
    EXPECT_EQ(sekme.deger->teslimTurleri[1].id, 2);
    EXPECT_EQ(sekme.deger->teslimTurleri[1].adi, QStringLiteral("Kargo ile"));
    ASSERT_EQ(sekme.deger->kargoTurleri.size(), 4u);
    EXPECT_EQ(sekme.deger->kargoTurleri[2].id, 3);
    EXPECT_EQ(sekme.deger->kargoTurleri[2].adi, QStringLiteral("Anlaşmalı Kargo"));

    // The companies of cargo type 3, the type named "Anlaşmalı Kargo" above.
    auto firmalar = wait<std::vector<service::CargoCompany>>(
        [&](auto devam) { sepet.kargolar(nullptr, 3, devam); });
    ASSERT_TRUE(firmalar.tamam()) << firmalar.hata->mesaj.toStdString();
    ASSERT_EQ(firmalar.deger->size(), 4u);
    const service::CargoCompany& yurtici = (*firmalar.deger)[0];
    EXPECT_EQ(yurtici.adi, QStringLiteral("YURTİÇİ KARGO"));
    EXPECT_EQ(yurtici.sirano, 301);
    EXPECT_EQ(yurtici.uyari, QStringLiteral("Anlaşmalı gönderi: 30 desiye kadar ücretsiz."));
    EXPECT_EQ(yurtici.tur, 3);
    // Rows 0 and 1 share a name and differ only in sirano, so anything telling companies apart
    // must use sirano and not adi.
    EXPECT_EQ((*firmalar.deger)[1].sirano, 302) << "the same name again, another company";
    EXPECT_EQ((*firmalar.deger)[2].adi, QStringLiteral("MNG KARGO"));
    EXPECT_EQ((*firmalar.deger)[2].sirano, 303);
}

// The tab counts as the server sends them hold every column of their record and read the
// account's figures.
TEST_F(Records, TheTabCountsReadTheServersTable) {
    {
        // Only the column set is checked here. The service call below checks the values.
        auto c = ana.clone();
        remote::TServerMethods1Client proxy(c.get());
        expectAll(proxy.BalonGetir(giris.kopya()), service::TabCounts::kColumns);
    }
    service::IcerikServisi icerik(ana, giris);
    auto sayilar = wait<service::TabCounts>([&](auto devam) { icerik.sayilar(nullptr, devam); });
    ASSERT_TRUE(sayilar.tamam()) << sayilar.hata->mesaj.toStdString();
    // Nothing has been added to the basket in this test, so its count is 0.
    EXPECT_EQ(sayilar.deger->sepet, 0);
    EXPECT_EQ(QString::number(sayilar.deger->yeniStok),
              server.query(QStringLiteral("SELECT count(*) FROM stoklar WHERE yeni = 1")));
    // A positive count keeps the comparison with the database from passing as 0 against 0.
    EXPECT_GT(sayilar.deger->yeniStok, 0);
}

// The lists' records refuse a table without one of their columns.
TEST(RecordColumns, AChoiceListWithoutAColumnIsAnError) {
    // Each case is a table missing one column, together with the exact message the reader must
    // throw. The message is the fixed prefix, the record's label and the missing column's name.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"columns":[{"name":"KOD","type":"int32"},{"name":"ADI","type":"text"}],
            "rows":[[1,"Kargo ile"]]})",
         "Sunucunun cevabı okunamadı: teslim türü için ID sütunu yok"},
        {R"({"columns":[{"name":"ADI","type":"text"},{"name":"SIRANO","type":"int32"},
            {"name":"TUR","type":"int32"}],"rows":[["MNG KARGO",303,3]]})",
         "Sunucunun cevabı okunamadı: kargo firması için UYARI sütunu yok"},
    };
    // Each case is decoded into a fresh table, so one case cannot affect another.
    for (const auto& c : cases) {
        platform::MemTable t;
        std::string json = c.json;
        remote::decodeTable(json, t);
        try {
            // The cargo company case is the only one with SIRANO. The delivery case has KOD where
            // ID is expected, and its label "teslim türü" appears in the expected message.
            if (t.columnIndex(u"SIRANO") >= 0)
                service::CargoCompany::hepsi(t);
            else
                service::DeliveryChoice::hepsi(t, u"teslim türü");
            // This line is reached only if reading succeeded, which means the missing column went
            // unnoticed.
            ADD_FAILURE() << "read without " << c.error;
        } catch (const service::KolonEksik& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
}

// A column a record reads that the table lacks (a misspelt or a dropped one) is an error that
// names it; the same table with the column reads its value.
TEST(RecordColumns, AMissingColumnIsAnErrorNotAZero) {
    // The first case is complete and must read. The second renames STOKNO to STOK_NO, keeping the
    // same value. The third drops SEC together with its value.
    const struct {
        const char* json;
        const char* error;  // empty: reads
    } cases[] = {
        {R"({"columns":[{"name":"SIRANO","type":"int32"},{"name":"STOKNO","type":"int32"},
            {"name":"BARKOD","type":"text"},{"name":"STOKADI","type":"text"},
            {"name":"MIKTAR","type":"double"},{"name":"BIRIMFIYAT","type":"double"},
            {"name":"INDIRIMORANI1","type":"double"},{"name":"NETBIRIMFIYAT","type":"double"},
            {"name":"KDV","type":"double"},{"name":"SEC","type":"int32"}],
            "rows":[[7,1234,"B1","Balata",2,100.5,10,90.45,20,1]]})",
         ""},
        {R"({"columns":[{"name":"SIRANO","type":"int32"},{"name":"STOK_NO","type":"int32"},
            {"name":"BARKOD","type":"text"},{"name":"STOKADI","type":"text"},
            {"name":"MIKTAR","type":"double"},{"name":"BIRIMFIYAT","type":"double"},
            {"name":"INDIRIMORANI1","type":"double"},{"name":"NETBIRIMFIYAT","type":"double"},
            {"name":"KDV","type":"double"},{"name":"SEC","type":"int32"}],
            "rows":[[7,1234,"B1","Balata",2,100.5,10,90.45,20,1]]})",
         "Sunucunun cevabı okunamadı: sepet satırı için STOKNO sütunu yok"},
        {R"({"columns":[{"name":"SIRANO","type":"int32"},{"name":"STOKNO","type":"int32"},
            {"name":"BARKOD","type":"text"},{"name":"STOKADI","type":"text"},
            {"name":"MIKTAR","type":"double"},{"name":"BIRIMFIYAT","type":"double"},
            {"name":"INDIRIMORANI1","type":"double"},{"name":"NETBIRIMFIYAT","type":"double"},
            {"name":"KDV","type":"double"}],
            "rows":[[7,1234,"B1","Balata",2,100.5,10,90.45,20]]})",
         "Sunucunun cevabı okunamadı: sepet satırı için SEC sütunu yok"},
    };
    for (const auto& c : cases) {
        platform::MemTable t;
        std::string json = c.json;
        remote::decodeTable(json, t);
        // An empty error string marks the case that must read, and its values are checked field by
        // field.
        if (!*c.error) {
            const service::BasketLine s = service::BasketLine::oku(t, 0);
            EXPECT_EQ(s.sirano, 7);
            EXPECT_EQ(s.stokno, 1234);
            EXPECT_EQ(s.stokAdi, QStringLiteral("Balata"));
            // The MIKTAR of 2 arrives as a double in the JSON and still compares equal.
            EXPECT_EQ(s.miktar, 2);
            EXPECT_EQ(s.birimFiyat, 100.5);
            EXPECT_EQ(s.indirim, 10);
            EXPECT_EQ(s.netBirimFiyat, 90.45);
            // A SEC of 1 reads as selected.
            EXPECT_TRUE(s.secili);
            continue;
        }
        try {
            // Reading row 0 must throw, rather than fill stokno or secili with 0.
            service::BasketLine::oku(t, 0);
            ADD_FAILURE() << "read without " << c.error;
        } catch (const service::KolonEksik& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
        // kolonlariDenetle checks the whole kColumns list against the table without reading a row,
        // and must reject the same tables.
        EXPECT_THROW(service::kolonlariDenetle(t, u"sepet satırı", service::BasketLine::kColumns),
                     service::KolonEksik);
    }
}

// A search the server refuses says why in the server's words, as a refusal, not as a lost
// connection.
TEST_F(Records, ARefusedSearchKeepsTheServersWords) {
    // 101 characters is one more than the limit the server states in its reply.
    service::KatalogServisi katalog(ana, giris);
    auto ara = wait<service::KatalogServisi::Tablo>(
        [&](auto devam) { katalog.ara(nullptr, QString(101, QLatin1Char('A')), devam); });
    ASSERT_FALSE(ara.tamam());
    // Reddedildi with status 400 keeps a refusal apart from a failed connection, and mesaj holds
    // the server's text unchanged.
    EXPECT_EQ(ara.hata->tur, service::ServisHatasi::Tur::Reddedildi);
    EXPECT_EQ(ara.hata->durum, 400);
    EXPECT_EQ(ara.hata->mesaj,
              QStringLiteral("Arama metni en çok 100 karakter olabilir, 101 karakter geldi"));
}

// Work that would wait on the network is an error on the UI thread: a debug build stops
// there; on a worker it runs.
TEST_F(Records, BlockingWorkOnTheUiThreadFailsLoudly) {
    // The handler records each blocking label instead of stopping. setUiBlockingHandler returns
    // the handler it replaced, so that it can be put back.
    std::vector<std::string> seen;
    const auto old =
        platform::setUiBlockingHandler([&](const char* what) { seen.push_back(what); });
    // The test body runs on the UI thread, so a kept connection used here has to be reported.
    remote::ServerConnection& kept = ana.ref().onThisThread();
    // With the recording handler installed, baglan returns nothing and reports both the remote
    // call and the retrying connect, in that order, since vector equality checks order.
    EXPECT_FALSE(service::CagriYurutucu::baglan(kept).has_value());
    EXPECT_EQ(seen, (std::vector<std::string>{"a remote call on a kept connection",
                                              "connecting to the server with retries"}));
    seen.clear();
    bool done = false;
    // The first lambda runs on a worker and the second signals completion. No label may be
    // recorded, because the worker is not the UI thread.
    platform::runInBackground(
        nullptr, [&] { service::CagriYurutucu::baglan(ana.ref().onThisThread()); },
        [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    EXPECT_TRUE(seen.empty());
    // The old handler is put back before EXPECT_DEATH, so that failOnUiBlocking meets the handler
    // that ends the process with this message.
    platform::setUiBlockingHandler(old);
    EXPECT_DEATH(platform::failOnUiBlocking("a test"), "blocking work on the UI thread: a test");
}

// The account's tables as the server sends them (previous orders, an order's lines and
// footer, the open balances, the order movements, the statement, an invoice and a collection)
// hold every column their records read, and the records read back what the server stored.
TEST_F(Records, EveryAccountRecordColumnIsInTheServersTables) {
    using Tablo = service::HesapServisi::Tablo;
    // The setup puts one line of 3 items into the basket and saves it as an order through the
    // proxy. That order is the one the account tables must show.
    service::KatalogServisi katalog(ana, giris);
    auto ara =
        wait<Tablo>([&](auto devam) { katalog.ara(nullptr, QStringLiteral("FREN"), devam); });
    ASSERT_TRUE(ara.tamam());
    const service::StockItem kalem = service::StockItem::oku(**ara.deger, 0);
    service::SepetServisi sepet(ana, giris);
    auto ekle = wait<service::SepetServisi::SatirCevabi>([&](auto devam) {
        sepet.stoktanEkle(nullptr, kalem, {3, kalem.fiyat, 0}, devam);
    });
    ASSERT_TRUE(ekle.tamam() && ekle.deger->alindi);
    {
        // SiparisKaydet is called through the proxy on ana itself, without a clone, and must
        // report success.
        remote::TServerMethods1Client proxy(&ana);
        ASSERT_TRUE(
            proxy.SiparisKaydet(giris.kopya(), test::kDealerAccount, 2, 3, QString(), 0, 301));
    }
    // The dealer's highest order sirano is taken as the order just saved. A value above 0 also
    // rules out an empty query result, which toInt turns into 0.
    const int idno =
        server
            .query(QStringLiteral("SELECT max(sirano) FROM siparisler WHERE carino = %1")
                       .arg(test::kDealerAccount))
            .toInt();
    ASSERT_GT(idno, 0);

    service::HesapServisi hesap(ana, giris);
    auto oncekiler = wait<Tablo>([&](auto devam) { hesap.oncekiSiparisler(nullptr, devam); });
    ASSERT_TRUE(oncekiler.tamam()) << oncekiler.hata->mesaj.toStdString();
    expectAll(**oncekiler.deger, service::Order::kColumns);
    // The idno check confirms that row 0 of the previous orders is the newest one.
    const service::Order siparis = service::Order::oku(**oncekiler.deger, 0);
    EXPECT_EQ(siparis.idno, idno);
    // The amounts in kuruş as the server stored the order's one line.
    const auto kayitli = [&](const char* alan) {
        return money::Kurus::ile(
            server
                .query(QStringLiteral("SELECT %1 FROM siparis_satirlari WHERE siparisno = %2")
                           .arg(QLatin1String(alan))
                           .arg(idno))
                .toLongLong());
    };
    const money::Kurus net = kayitli("nettutar_kr"), kdv = kayitli("vergitutari_kr");
    ASSERT_GT(net, money::Kurus());
    EXPECT_EQ(siparis.netTutar, net);
    EXPECT_EQ(siparis.vergi, kdv);
    // The order's total must equal the net amount plus VAT, both as stored.
    EXPECT_EQ(siparis.tutar, net + kdv);

    auto ayrinti = wait<service::HesapServisi::SiparisAyrintisi>(
        [&](auto devam) { hesap.siparisAyrintisi(nullptr, idno, devam); });
    ASSERT_TRUE(ayrinti.tamam()) << ayrinti.hata->mesaj.toStdString();
    expectAll(*ayrinti.deger->satirlar, service::OrderLine::kColumns);
    ASSERT_EQ(ayrinti.deger->satirlar->rowCount(), 1);
    const service::OrderLine satir = service::OrderLine::oku(*ayrinti.deger->satirlar, 0);
    EXPECT_EQ(satir.idno, idno);
    EXPECT_EQ(satir.stokno, kalem.stokno);
    EXPECT_EQ(satir.miktar, 3);
    // kalan equals the ordered 3 on an order that has just been saved.
    EXPECT_EQ(satir.kalan, 3);
    EXPECT_EQ(satir.birimFiyat, kayitli("birimfiyat_kr"));
    EXPECT_EQ(satir.netTutar, net);
    EXPECT_EQ(satir.vergiTutari, kdv);
    EXPECT_EQ(ayrinti.deger->dip.durumu, QStringLiteral("Alındı"));
    // Summing all the lines in Satirlar mode must give the same grand total as the order row.
    const money::Toplamlar t = service::OrderLine::topla(
        service::OrderLine::hepsi(*ayrinti.deger->satirlar), service::OrderLine::Toplam::Satirlar);
    EXPECT_EQ(t.genel, net + kdv);

    auto bakiyeler = wait<Tablo>([&](auto devam) { hesap.bakiyeler(nullptr, devam); });
    ASSERT_TRUE(bakiyeler.tamam()) << bakiyeler.hata->mesaj.toStdString();
    // The balances table carries OrderLine's columns and also OpenBalance's own (kKendi).
    // OpenBalance holds an OrderLine in satir.
    expectAll(**bakiyeler.deger, service::OrderLine::kColumns);
    expectAll(**bakiyeler.deger, service::OpenBalance::kKendi);
    ASSERT_GT((*bakiyeler.deger)->rowCount(), 0);
    const service::OpenBalance bakiye = service::OpenBalance::oku(**bakiyeler.deger, 0);
    EXPECT_EQ(bakiye.satir.idno, idno);
    EXPECT_EQ(bakiye.satir.kalan, 3);
    // stokharNo must be the stored line's sirano.
    EXPECT_EQ(QString::number(bakiye.stokharNo),
              server.query(QStringLiteral("SELECT sirano FROM siparis_satirlari WHERE "
                                          "siparisno = %1")
                               .arg(idno)));

    // For the movements, only the columns are checked.
    auto hareketler = wait<Tablo>([&](auto devam) { hesap.tumSiparisler(nullptr, 0, devam); });
    ASSERT_TRUE(hareketler.tamam()) << hareketler.hata->mesaj.toStdString();
    expectAll(**hareketler.deger, service::OrderLine::kColumns);

    auto ekstre = wait<Tablo>([&](auto devam) { hesap.ekstre(nullptr, devam); });
    ASSERT_TRUE(ekstre.tamam()) << ekstre.hata->mesaj.toStdString();
    const platform::MemTable& e = **ekstre.deger;
    expectAll(e, service::StatementRow::kColumns);
    // Keeps the first invoice and the first collection in the statement. The test needs both kinds
    // of movement.
    std::optional<service::StatementRow> fatura, tahsilat;
    for (int r = 0; r < e.rowCount(); ++r) {
        const service::StatementRow h = service::StatementRow::oku(e, r);
        if (!fatura && h.turAdi == QStringLiteral("Satış Faturası"))
            fatura = h;
        if (!tahsilat && h.turAdi == QStringLiteral("Tahsilat"))
            tahsilat = h;
    }
    ASSERT_TRUE(fatura && tahsilat);
    // The invoice's debit in kuruş must equal borc_kr of the movement with the same id.
    EXPECT_EQ(
        QString::number(fatura->borc.kurus()),
        server.query(
            QStringLiteral("SELECT borc_kr FROM cari_hareketler WHERE id = %1").arg(fatura->idno)));

    auto belge = wait<service::HesapServisi::Fatura>(
        [&](auto devam) { hesap.fatura(nullptr, fatura->idno, devam); });
    ASSERT_TRUE(belge.tamam()) << belge.hata->mesaj.toStdString();
    expectAll(*belge.deger->satirlar, service::InvoiceLine::kColumns);
    ASSERT_GT(belge.deger->satirlar->rowCount(), 0);
    EXPECT_EQ(service::InvoiceLine::oku(*belge.deger->satirlar, 0).evrakNo, fatura->evrak);
    ASSERT_TRUE(belge.deger->toplam);
    // The invoice's total with VAT is the movement's debit.
    EXPECT_EQ(belge.deger->toplam->kdvDahil, fatura->borc);
    // The taxable base plus VAT must equal the total with VAT.
    EXPECT_EQ(belge.deger->toplam->matrah + belge.deger->toplam->kdvTutar,
              belge.deger->toplam->kdvDahil);

    auto odeme = wait<Tablo>([&](auto devam) { hesap.tahsilat(nullptr, tahsilat->idno, devam); });
    ASSERT_TRUE(odeme.tamam()) << odeme.hata->mesaj.toStdString();
    expectAll(**odeme.deger, service::CollectionRow::kColumns);
    // Starts from a default Kurus and adds each collection row. The sum must be the movement's
    // credit.
    money::Kurus toplam;
    for (int r = 0; r < (*odeme.deger)->rowCount(); ++r)
        toplam += service::CollectionRow::oku(**odeme.deger, r).tutar;
    EXPECT_EQ(toplam, tahsilat->alacak);
}

// An account table without a column a record reads is an error naming it, also when the
// window would only sum it.
TEST(RecordColumns, AnAccountTableWithoutAColumnIsAnError) {
    // The statement row lacks ALACAK and the invoice totals lack KDVTUTAR. The test must fail even
    // where a window would only sum the column.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"columns":[{"name":"TARIH","type":"datetime"},{"name":"TURADI","type":"text"},
            {"name":"EVRAK","type":"text"},{"name":"BORC","type":"double"},
            {"name":"IDNO","type":"int32"},{"name":"ACIKLAMA","type":"text"}],
            "rows":[[45000,"Tahsilat","T1",0,7,""]]})",
         "Sunucunun cevabı okunamadı: ekstre hareketi için ALACAK sütunu yok"},
        {R"({"columns":[{"name":"IDNO","type":"int32"},{"name":"TOPLAM","type":"double"},
            {"name":"TOPLAMINDIRIM","type":"double"},{"name":"MATRAH","type":"double"},
            {"name":"KDVDAHIL","type":"double"}],"rows":[[7,100,0,100,120]]})",
         "Sunucunun cevabı okunamadı: fatura toplamı için KDVTUTAR sütunu yok"},
    };
    for (const auto& c : cases) {
        platform::MemTable t;
        std::string json = c.json;
        remote::decodeTable(json, t);
        try {
            // Only the statement case has TURADI, and that decides which reader gets the table.
            if (t.columnIndex(u"TURADI") >= 0)
                service::StatementRow::oku(t, 0);
            else
                service::InvoiceTotals::oku(t, 0);
            ADD_FAILURE() << "read without " << c.error;
        } catch (const service::KolonEksik& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
    // The same statement row with its debit and credit reads them to the kuruş.
    platform::MemTable t;
    // The same statement row with ALACAK present must read without error.
    std::string json =
        R"({"columns":[{"name":"TARIH","type":"datetime"},{"name":"TURADI","type":"text"},
            {"name":"EVRAK","type":"text"},{"name":"BORC","type":"double"},
            {"name":"ALACAK","type":"double"},{"name":"IDNO","type":"int32"},
            {"name":"ACIKLAMA","type":"text"}],"rows":[[45000,"Tahsilat","T1",0.1,80.255,7,""]]})";
    remote::decodeTable(json, t);
    const service::StatementRow h = service::StatementRow::oku(t, 0);
    // 0.1 reads as 10 kuruş.
    EXPECT_EQ(h.borc, money::Kurus::ile(10));
    // 80.255 reads as 8026 kuruş, not the truncated 8025.
    EXPECT_EQ(h.alacak, money::Kurus::ile(8026));
    EXPECT_EQ(h.idno, 7);
    EXPECT_EQ(h.turAdi, QStringLiteral("Tahsilat"));
}

// The desk's tables as the server sends them (the customer search and the state lists) hold
// every column Customer reads, and a customer reads back as the server stored it; the counters
// and a report come through the same service.
TEST_F(Records, EveryDeskRecordColumnIsInTheServersTables) {
    // A second connection, signed in as the representative's workstation. bilgim is built by hand,
    // with sirano looked up from the users table.
    remote::ServerConnection temsilci;
    temsilci.setHostName(server.host());
    temsilci.setPort(QString::number(server.port()));
    test::signIn(temsilci, test::kRep1Workstation);
    remote::TSonucBilgisi bilgim;
    bilgim.setCARINO(1001);
    bilgim.setMusteriTipi(1);
    bilgim.setADI(QStringLiteral("TEMSILCI1"));
    bilgim.setSirano(
        server.query(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = 'TEMSILCI1'"))
            .toInt());
    using Tablo = service::MasaServisi::Tablo;
    service::MasaServisi masa(temsilci, bilgim);

    // "sahin" finds customer 1002 only, although none of its fields is spelt that way.
    auto ara = wait<Tablo>([&](auto devam) { masa.ara(nullptr, QStringLiteral("sahin"), devam); });
    ASSERT_TRUE(ara.tamam()) << ara.hata->mesaj.toStdString();
    expectAll(**ara.deger, service::Customer::kColumns);
    ASSERT_EQ((*ara.deger)->rowCount(), 1);
    const service::Customer sahin = service::Customer::oku(**ara.deger, 0);
    EXPECT_EQ(sahin.carino, 1002);
    EXPECT_EQ(sahin.cariKod, QStringLiteral("120.06.014"));
    EXPECT_EQ(sahin.cariAdi, QStringLiteral("ŞAHİN OTOMOTİV TİC. A.Ş."));
    EXPECT_EQ(sahin.ilce, QStringLiteral("Nilüfer"));
    EXPECT_EQ(sahin.il, QStringLiteral("BURSA"));
    EXPECT_EQ(sahin.yetkili, QStringLiteral("Gülşen Şahin"));
    EXPECT_EQ(sahin.vergiNo, QStringLiteral("8010203040"));
    // The balance without its sign, its letter beside it, as the statement ends it.
    const qint64 bakiye =
        server
            .query(QStringLiteral(
                "SELECT coalesce(sum(borc_kr - alacak_kr), 0) FROM cari_hareketler WHERE "
                "carino = 1002"))
            .toLongLong();
    // The record holds the size of the balance, and durum holds its side. A stored -5000 reads as
    // 5000 with "A", +5000 as 5000 with "B", and 0 with a space.
    EXPECT_EQ(sahin.bakiye, money::Kurus::ile(std::abs(bakiye)));
    EXPECT_EQ(sahin.durum, bakiye > 0   ? QStringLiteral("B")
                           : bakiye < 0 ? QStringLiteral("A")
                                        : QStringLiteral(" "));

    // ŞAHİN's basket fills the state list of code 1 and the basket counter.
    {
        // A copy of bilgim, pointed at 1002, is moved into the proxy, and SepetEkle must return 1.
        // This gives ŞAHİN a basket for the state list and the counter below.
        remote::TServerMethods1Client proxy(&temsilci);
        auto kayit = std::make_unique<remote::TSonucBilgisi>(bilgim);
        kayit->setCARINO(1002);
        const int stokno = server.query(QStringLiteral("SELECT min(stokno) FROM stoklar")).toInt();
        ASSERT_EQ(proxy.SepetEkle(std::move(kayit), 1002, stokno, QString(), QString(), 2, 20, 10,
                                  0, 0, 0),
                  1);
    }
    // With ŞAHİN's basket filled, the state list of code 1 must hold exactly that one customer.
    auto sepetli = wait<Tablo>([&](auto devam) { masa.durumaGore(nullptr, 1, devam); });
    ASSERT_TRUE(sepetli.tamam()) << sepetli.hata->mesaj.toStdString();
    expectAll(**sepetli.deger, service::Customer::kColumns);
    ASSERT_EQ((*sepetli.deger)->rowCount(), 1);
    EXPECT_EQ(service::Customer::oku(**sepetli.deger, 0).carino, 1002);
    auto sayilar = wait<service::DeskCounts>([&](auto devam) { masa.sayilar(nullptr, devam); });
    ASSERT_TRUE(sayilar.tamam()) << sayilar.hata->mesaj.toStdString();
    // One customer with a basket and none under alindi.
    EXPECT_EQ(sayilar.deger->sepet, 1);
    EXPECT_EQ(sayilar.deger->alindi, 0);

    // A state code the server does not know fails in the server's own words.
    auto yok = wait<Tablo>([&](auto devam) { masa.durumaGore(nullptr, 9, devam); });
    ASSERT_FALSE(yok.tamam());
    EXPECT_EQ(yok.hata->tur, service::ServisHatasi::Tur::SunucuHatasi);
    EXPECT_EQ(yok.hata->durum, 500);
    EXPECT_EQ(yok.hata->mesaj,
              QStringLiteral("Geçersiz cari listesi kodu: 9 (1 ile 7 arasında olmalı)"));

    // The customer summary of ŞAHİN: a PDF of the size the server announced.
    service::RaporIstegi istek;
    // Both dates are the same day. saticiadi comes from the customer just read.
    istek.raporno = 6;
    istek.carino = 1002;
    istek.saticiadi = sahin.saticisi;
    istek.tarih1 = istek.tarih2 = QDate(2025, 12, 31);
    auto rapor =
        wait<service::RaporBelgesi>([&](auto devam) { masa.rapor(nullptr, istek, devam); });
    ASSERT_TRUE(rapor.tamam()) << rapor.hata->mesaj.toStdString();
    // The document must start with the PDF header and be exactly the size the server announced in
    // boyut.
    EXPECT_TRUE(rapor.deger->belge.startsWith("%PDF"));
    EXPECT_EQ(rapor.deger->belge.size(), rapor.deger->boyut);
}

// A customer table without a column the desk reads is an error naming it.
TEST(RecordColumns, ACustomerTableWithoutAColumnIsAnError) {
    // The table has only three columns. The expected message names SATICISI.
    platform::MemTable t;
    std::string json =
        R"({"columns":[{"name":"CARINO","type":"int32"},{"name":"CARIKOD","type":"text"},
            {"name":"CARIADI","type":"text"}],"rows":[[1002,"120.06.014","ŞAHİN"]]})";
    remote::decodeTable(json, t);
    try {
        service::Customer::oku(t, 0);
        ADD_FAILURE() << "read without SATICISI";
    } catch (const service::KolonEksik& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Sunucunun cevabı okunamadı: cari için SATICISI sütunu yok"));
    }
    // denetle rejects the same table as a whole, without reading a row.
    EXPECT_THROW(service::Customer::denetle(t), service::KolonEksik);
}
