// The server's basket, shipping choices and orders, called over HTTP on the real server.
#include <gtest/gtest.h>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <latch>
#include <thread>

#include "platform/MemTable.h"
#include "remote/RemoteError.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/Refusal.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;

namespace {

constexpr int kDealer = 1001;  // DEMO's account
constexpr int kOther = 1002;   // another dealer's account
// The calls come from representative 1, who serves both accounts and sets prices, discounts
// and quantities as the tests need them; a dealer's own prices are the server's
// (access_test.cpp).
constexpr int kKargoIle = 2;   // delivery mode "Kargo ile"
constexpr int kAnlasmali = 3;  // cargo type "Anlaşmalı Kargo"
constexpr int kYurtici = 301;  // its first company

// Brace order is miktar, fiyat, indirim, kdv, so {3, 100, 10, 20} is 3 units at 100 with a 10%
// discount and 20% VAT; the helpers pass them to the server in the order miktar, kdv, fiyat,
// indirim.
struct Line {
    double miktar = 1;
    double fiyat = 100;
    double indirim = 0;
    double kdv = 20;
};

// A proxy on its own connection: one per thread.
struct Client {
    // Signing in happens before the proxy is made, so every call on the proxy goes out on a
    // signed-in connection.
    explicit Client(const test::TestServer& server) {
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
        test::signIn(conn, test::kRep1Workstation);
        proxy = std::make_unique<remote::TServerMethods1Client>(&conn);
    }
    // The proxy is built on a pointer to conn; declared first, conn is destroyed after the proxy
    // that uses it.
    remote::ServerConnection conn;
    std::unique_ptr<remote::TServerMethods1Client> proxy;
};

class Basket : public test::ServerTest {
  protected:
    // Takes the three lowest catalogue numbers; fewer than three rows fails the fixture. The rows
    // come back one per line, hence the split on newlines. The sirano of TEMSILCI1 stands in every
    // login record and as the giver in every call.
    void SetUp() override {
        test::ServerTest::SetUp();
        client = std::make_unique<Client>(server);
        const QStringList items =
            sql("SELECT stokno FROM stoklar ORDER BY stokno LIMIT 3").split(QLatin1Char('\n'));
        ASSERT_EQ(items.size(), 3);
        for (const QString& s : items)
            stokno.push_back(s.toInt());
        demoSirano = sql("SELECT sirano FROM kullanicilar WHERE adi = 'TEMSILCI1'").toInt();
    }
    remote::TServerMethods1Client& proxy() { return *client->proxy; }
    QString sql(const QString& q) const { return server.query(q); }
    QString sql(const char* q) const { return server.query(QString::fromUtf8(q)); }

    // A new record for each call, carrying the account and the representative's number; the tests
    // that need no login record pass null directly.
    std::unique_ptr<remote::TSonucBilgisi> login(int carino) const {
        auto b = std::make_unique<remote::TSonucBilgisi>();
        b->setCARINO(carino);
        b->setSirano(demoSirano);
        return b;
    }
    // An item of -1 means the first catalogue item, and a null proxy means the fixture's own. The
    // server answers 1 when the line is stored, 0 for an item it does not know and -1 for values
    // it refuses.
    int add(const Line& l, int carino = kDealer, int item = -1,
            remote::TServerMethods1Client* p = nullptr) {
        return (p ? *p : proxy())
            .SepetEkle(login(carino), carino, item < 0 ? stokno[0] : item, QStringLiteral("X"),
                       QStringLiteral("X"), l.miktar, l.kdv, l.fiyat, l.indirim, demoSirano, 0);
    }
    // The line is named by its sirano in the last argument; the item is sent as 0 with empty
    // texts, since a change keeps the line's item.
    int update(int sirano, const Line& l, int carino = kDealer) {
        return proxy().SepetGuncelle(login(carino), carino, 0, QString(), QString(), l.miktar,
                                     l.kdv, l.fiyat, l.indirim, demoSirano, sirano);
    }
    // The defaults are a cargo delivery through the first contracted company, the choice every
    // successful order here uses.
    bool order(int carino = kDealer, int teslim = kKargoIle, int kargo = kAnlasmali,
               int firma = kYurtici, const QString& note = QString(),
               remote::TServerMethods1Client* p = nullptr) {
        return (p ? *p : proxy())
            .SiparisKaydet(login(carino), carino, teslim, kargo, note, demoSirano, firma);
    }
    // The numbers of an account's basket lines, in the basket's order.
    QList<int> lines(int carino = kDealer) {
        const auto& t = proxy().SepetVer(carino);
        QList<int> out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << int(t.toInt(r, t.columnIndex(u"SIRANO")));
        return out;
    }
    // Everything the basket and order tables hold, to see that a refused call changed nothing.
    QString state() const {
        // Each branch is padded to eleven columns so UNION ALL lines up, and ordering by the table
        // tag and then sirano makes two snapshots comparable as plain text.
        return sql(
            "SELECT 'sepet', sirano, carino, stokno, miktar, birimfiyat_kr, indirim1_onbinde, "
            "kdv_onbinde, tutar_kr, nettutar_kr, sec FROM sepet "
            "UNION ALL SELECT 'siparis', sirano, carino, teslimid, kargoturid, kargofirmaid, "
            "durum, aciklama, 0, 0, 0 FROM siparisler "
            "UNION ALL SELECT 'satir', sirano, siparisno, stokno, miktar, tutar_kr, 0, 0, 0, 0, 0 "
            "FROM siparis_satirlari ORDER BY 1, 2");
    }

    std::unique_ptr<Client> client;
    std::vector<int> stokno;
    int demoSirano = 0;
};

// Amounts are checked as the basket reads them back, in lira, after the server has rounded each
// one to whole kuruş.
TEST_F(Basket, LineAmountsAreComputedInWholeKurusHalvesUp) {
    struct Case {
        Line line;
        double tutar, indirimTutar, netBirimFiyat, netTutar, vergiTutari;
    };
    // Net unit price is the price less its discount rounded to the kuruş, net amount is that times
    // the quantity, and the discount amount is the gross less the net. In the first row, 3 × 100 =
    // 300, 10% off gives 90 a unit and 270 net, and 20% of 270 is 54.
    const Case cases[] = {
        {{3, 100.00, 10, 20}, 300.00, 30.00, 90.00, 270.00, 54.00},
        {{1, 85.96, 12.5, 20}, 85.96, 10.75, 75.21, 75.21, 15.04},  // 10,745 discount
        // 33,33 − 1,6665→1,67 = 31,66; 3 × 31,66 = 94,98; 99,99 − 94,98 = 5,01; 18,996→19,00
        {{3, 33.33, 5, 20}, 99.99, 5.01, 31.66, 94.98, 19.00},
        {{1, 0.05, 10, 20}, 0.05, 0.01, 0.04, 0.04, 0.01},  // half a kuruş up
        {{7, 0.35, 0, 20}, 2.45, 0.00, 0.35, 2.45, 0.49},
        {{2, 12.34, 99.99, 20}, 24.68, 24.68, 0.00, 0.00, 0.00},
        {{2.5, 3.33, 0, 20}, 8.33, 0.00, 3.33, 8.33, 1.67},   // 8,325 and 1,666
        {{0.01, 12.5, 0, 20}, 0.13, 0.00, 12.5, 0.13, 0.03},  // the least quantity: 0,125 up
    };
    // Every line goes to the dealer's basket; the checks below take row r to be cases[r], so the
    // basket is expected back in the order the lines were added.
    for (const Case& c : cases)
        ASSERT_EQ(add(c.line), 1);

    const auto& t = proxy().SepetVer(kDealer);
    ASSERT_EQ(t.rowCount(), int(std::size(cases)));
    // A missing column records a failure and yields -1 rather than stopping the test, so every
    // absent name gets reported.
    const auto col = [&](const char* n) {
        const int i = t.columnIndex(QString::fromLatin1(n));
        EXPECT_GE(i, 0) << n;
        return i;
    };
    for (int r = 0; r < t.rowCount(); ++r) {
        const Case& c = cases[r];
        SCOPED_TRACE(testing::Message() << "line " << r);
        EXPECT_DOUBLE_EQ(t.toDouble(r, col("MIKTAR")), c.line.miktar);
        EXPECT_DOUBLE_EQ(t.toDouble(r, col("BIRIMFIYAT")), c.line.fiyat);
        EXPECT_DOUBLE_EQ(t.toDouble(r, col("INDIRIMORANI1")), c.line.indirim);
        EXPECT_DOUBLE_EQ(t.toDouble(r, col("KDV")), c.line.kdv);
        EXPECT_DOUBLE_EQ(t.toDouble(r, col("TUTAR")), c.tutar);
        EXPECT_DOUBLE_EQ(t.toDouble(r, col("INDIRIMTUTAR")), c.indirimTutar);
        EXPECT_DOUBLE_EQ(t.toDouble(r, col("NETBIRIMFIYAT")), c.netBirimFiyat);
        EXPECT_DOUBLE_EQ(t.toDouble(r, col("NETTUTAR")), c.netTutar);
        EXPECT_DOUBLE_EQ(t.toDouble(r, col("VERGITUTARI")), c.vergiTutari);
        EXPECT_EQ(t.toInt(r, col("SEC")), 1) << "a new line is selected";
    }

    // The line names its item from the catalogue, its giver and its day.
    const QStringList item = sql(QStringLiteral("SELECT barkod, adi, durum FROM stoklar WHERE "
                                                "stokno = %1")
                                     .arg(stokno[0]))
                                 .split(QLatin1Char('|'));
    EXPECT_EQ(t.toText(0, col("BARKOD")), item[0]);
    EXPECT_EQ(t.toText(0, col("STOKADI")), item[1]);
    EXPECT_EQ(t.toText(0, col("DURUM")), item[2]);
    EXPECT_EQ(t.toInt(0, col("STOKNO")), stokno[0]);
    EXPECT_EQ(t.toText(0, col("VEREN")), QStringLiteral("TEMSILCI1"));
    // The date is a day count from 30 December 1899 with the time as its fraction; today + 0.5
    // with a margin of one day accepts any moment of today.
    const double today = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    EXPECT_NEAR(t.toDouble(0, col("VERILISTARIHI")), today + 0.5, 1.0);

    // Every column the basket grid names, amounts as plain floating point.
    for (const char* name :
         {"SIRANO",        "STOKNO",        "SEC",           "BARKOD",        "STOKADI",
          "MARKA",         "FINISHKOD",     "MODEL",         "MIKTAR",        "BIRIMFIYAT",
          "INDIRIMORANI1", "INDIRIMORANI2", "INDIRIMORANI3", "NETBIRIMFIYAT", "KDV",
          "TUTAR",         "INDIRIMTUTAR",  "VERGITUTARI",   "NETTUTAR",      "VERILISTARIHI",
          "VEREN",         "DURUM",         "KALAN",         "SIPARISNO",     "TARIH",
          "OEMNO",         "KUR",           "SAAT",          "ACIKLAMA",      "OEM1",
          "OEM2",          "OEM3",          "OEM4",          "DIGERADI",      "DPKOD",
          "ANAGRUP",       "OZELKOD",       "PKOD",          "CARINO",        "AKTAR",
          "KURTL",         "VERENIDNO",     "TESLIMID",      "KARGOID",       "IDNO",
          "VERENSIRANO",   "CARIKOD",       "CARIADI",       "STOK_STOKNO",   "URETICIKODU"}) {
        // Looking a name up is the check: col fails on any column the table lacks.
        col(name);
    }
    for (const char* money : {"BIRIMFIYAT", "NETBIRIMFIYAT", "TUTAR", "INDIRIMTUTAR", "VERGITUTARI",
                              "NETTUTAR", "MIKTAR", "KDV"}) {
        // Amounts, quantity and VAT rate come back as doubles, not in the kuruş units stored in
        // the table.
        EXPECT_EQ(t.columnType(col(money)), platform::FieldType::Double) << money;
    }
    EXPECT_EQ(t.columnType(col("VERILISTARIHI")), platform::FieldType::DateTime);
}

TEST_F(Basket, BadLinesAreRefusedAndChangeNothing) {
    // One good line is there first, so each refused value can also be tried as a change to an
    // existing line.
    ASSERT_EQ(add({2, 50, 5, 20}), 1);
    const int line = lines().first();
    const QString before = state();

    struct Case {
        const char* what;
        Line line;
        int carino;
        int item;  // -1: a catalogue item
        int expected;
    };
    // An unknown item answers 0 while refused values answer -1. A discount of 100 is refused even
    // though 99.99 is stored by the test above.
    const Case cases[] = {
        {"item not in the catalogue", {}, kDealer, 999999999, 0},
        {"quantity 0", {0, 100, 0, 20}, kDealer, -1, -1},
        {"negative quantity", {-1, 100, 0, 20}, kDealer, -1, -1},
        {"absurd quantity", {1e9, 100, 0, 20}, kDealer, -1, -1},
        // Quantities are whole hundredths, so that an amount is rounded to the kuruş once.
        {"vanishing quantity", {1e-300, 100, 0, 20}, kDealer, -1, -1},
        {"quantity below a hundredth", {0.001, 100, 0, 20}, kDealer, -1, -1},
        {"quantity finer than hundredths", {1.005, 100, 0, 20}, kDealer, -1, -1},
        {"negative price", {1, -0.01, 0, 20}, kDealer, -1, -1},
        {"discount below 0", {1, 100, -1, 20}, kDealer, -1, -1},
        {"discount above 100", {1, 100, 100.5, 20}, kDealer, -1, -1},
        {"discount of 100", {1, 100, 100, 20}, kDealer, -1, -1},
        {"price 0", {1, 0, 0, 20}, kDealer, -1, -1},
        {"price over ten times the item's", {1, 1e6, 0, 20}, kDealer, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(add(c.line, c.carino, c.item), c.expected);
        // Changes never name an item, so only the catalogue-item cases are retried as changes; all
        // of these cases use the dealer's account and so expect -1.
        if (c.item < 0) {
            // The same values refused as a change of the existing line.
            EXPECT_EQ(update(line, c.line, c.carino), c.carino == kDealer ? -1 : 0);
        }
        // Compared after both the add and the change, so a partial write by either call shows.
        EXPECT_EQ(state(), before);
    }

    // A quantity the wire cannot carry as a finite number never reaches the basket.
    remote::ServerConnection raw;
    raw.setHostName(server.host());
    raw.setPort(QString::number(server.port()));
    test::signIn(raw, test::kRep1Workstation);
    raw.open();
    // The login record is null and the quantity 1e999 overflows a double; the call is refused with
    // HTTP 400 and the tables stay as they were.
    const auto r = raw.post("SepetEkle", "{\"params\":[null,1001," + std::to_string(stokno[0]) +
                                             ",\"\",\"\",1e999,20,100,0,1,0]}");
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(state(), before);

    // An account the session may not act for is refused before anything is looked at.
    EXPECT_REFUSED(add({}, 9999), 403, "Bu cari hesap adına işlem yapma yetkiniz yok");
    EXPECT_EQ(state(), before);
    // The VAT rate is the item's, whatever the call says.
    EXPECT_EQ(add({1, 0.01, 0, 101}), 1) << "the least price";
    EXPECT_EQ(sql("SELECT kdv_onbinde FROM sepet ORDER BY sirano DESC LIMIT 1"), "2000");
}

TEST_F(Basket, ChangesAndDeletionsReachOnlyTheAccountsOwnLines) {
    ASSERT_EQ(add({1, 100, 0, 20}), 1);
    ASSERT_EQ(add({1, 40, 0, 20}, kOther), 1);
    // The other account's line is kept whole as a row of text so that any change to it shows.
    const int mine = lines().first(), theirs = lines(kOther).first();
    const QString theirsBefore =
        sql(QStringLiteral("SELECT * FROM sepet WHERE sirano = %1").arg(theirs));

    // Changing a line of another account and changing a line that does not exist both answer 0.
    EXPECT_EQ(update(theirs, {9, 1, 0, 20}), 0) << "a line of another account";
    EXPECT_EQ(update(999999, {9, 1, 0, 20}), 0) << "no such line";
    EXPECT_EQ(proxy().SepetSatirSil(login(kDealer), theirs, QStringLiteral("x")), 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT * FROM sepet WHERE sirano = %1").arg(theirs)),
              theirsBefore);

    // A change recomputes the amounts; the line keeps its item and VAT rate.
    EXPECT_EQ(update(mine, {5, 50, 10, 8}), 1);
    const auto& t = proxy().SepetVer(kDealer);
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_DOUBLE_EQ(t.toDouble(0, t.columnIndex(u"TUTAR")), 250.00);
    EXPECT_DOUBLE_EQ(t.toDouble(0, t.columnIndex(u"NETTUTAR")), 225.00);
    EXPECT_DOUBLE_EQ(t.toDouble(0, t.columnIndex(u"KDV")), 20.0);
    EXPECT_DOUBLE_EQ(t.toDouble(0, t.columnIndex(u"VERGITUTARI")), 45.00);
    EXPECT_EQ(t.toInt(0, t.columnIndex(u"STOKNO")), stokno[0]);

    const QString what = QStringLiteral("FL-1-Yağ filtresi");
    // A deleted line leaves a record keyed by its basket number, holding the given text and the
    // deleter's sirano.
    EXPECT_EQ(proxy().SepetSatirSil(login(kDealer), mine, what), 1);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(sql(QStringLiteral("SELECT aciklama, silen FROM sepet_silinenler WHERE "
                                 "sepetsirano = %1")
                      .arg(mine)),
              what + QStringLiteral("|%1").arg(demoSirano));

    ASSERT_EQ(add({1, 10, 0, 20}), 1);
    ASSERT_EQ(add({2, 10, 0, 20}), 1);
    // Deleting everything answers the number of lines removed: 2 here, then 0 on the empty basket.
    // The other account's line stays.
    EXPECT_EQ(proxy().SepetHepsiniSil(login(kDealer)), 2);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(lines(kOther), QList<int>{theirs});
    EXPECT_EQ(proxy().SepetHepsiniSil(login(kDealer)), 0);

    // Without a login record the server answers 500 with this message, and the other account's
    // line is still there.
    try {
        proxy().SepetHepsiniSil(nullptr);
        FAIL() << "a deletion without a login record";
    } catch (const remote::RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), 500);
        EXPECT_EQ(e.message(), QStringLiteral("Sepet işlemi için giriş bilgisi gerekli"));
    }
    EXPECT_EQ(lines(kOther), QList<int>{theirs});
}

TEST_F(Basket, ShippingChoicesComeInServerOrder) {
    // Reads one column of every row as text.
    const auto names = [](const platform::MemTable& t, int col) {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.toText(r, col);
        return out;
    };
    const auto& teslim = proxy().TeslimVer();
    EXPECT_EQ(names(teslim, 1), (QStringList{QStringLiteral("Gel Al"), QStringLiteral("Kargo ile"),
                                             QStringLiteral("Servis Aracı")}));
    // The mode ids are 32-bit integers, and "Kargo ile", the second row, has the id the order
    // helper sends by default.
    EXPECT_EQ(teslim.columnType(0), platform::FieldType::Int32);
    EXPECT_EQ(teslim.toInt(1, 0), kKargoIle);

    const auto& kargo = proxy().KargoVer();
    ASSERT_GE(kargo.rowCount(), 3);
    EXPECT_EQ(kargo.columnType(0), platform::FieldType::Int32);
    for (int r = 0; r < kargo.rowCount(); ++r) {
        const int type = int(kargo.toInt(r, 0));
        // Each cargo type is asked on a new signed-in connection, so the order checked below must
        // hold from one connection to the next.
        Client other(server);
        const auto& firms = other.proxy->KargolarVer(type);
        SCOPED_TRACE(kargo.toText(r, 1).toStdString());
        EXPECT_GT(firms.rowCount(), 0);
        for (const char16_t* n : {u"ADI", u"SIRANO", u"UYARI"})
            EXPECT_GE(firms.columnIndex(n), 0);
        // The order is the server's and stays the same from call to call.
        const QString listed = sql(QStringLiteral("SELECT group_concat(sirano) FROM (SELECT "
                                                  "sirano FROM kargo_firmalari WHERE tur = %1 "
                                                  "ORDER BY sira, sirano)")
                                       .arg(type));
        EXPECT_EQ(names(firms, firms.columnIndex(u"SIRANO")).join(QLatin1Char(',')), listed);
    }

    // Two companies of one type share a name; the first of them has its own note.
    const auto& anlasmali = proxy().KargolarVer(kAnlasmali);
    const int adi = anlasmali.columnIndex(u"ADI"), uyari = anlasmali.columnIndex(u"UYARI");
    ASSERT_GE(anlasmali.rowCount(), 2);
    EXPECT_EQ(anlasmali.toText(0, adi), anlasmali.toText(1, adi));
    EXPECT_NE(anlasmali.toText(0, uyari), anlasmali.toText(1, uyari));
    EXPECT_EQ(anlasmali.toInt(0, anlasmali.columnIndex(u"SIRANO")), kYurtici);

    // An unknown cargo type gives no rows but the same columns.
    const auto& none = proxy().KargolarVer(999);
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_GE(none.columnIndex(u"UYARI"), 0) << "an empty list keeps its columns";
}

TEST_F(Basket, AnOrderTakesTheSelectedLinesAndLeavesTheOthers) {
    ASSERT_EQ(add({3, 100, 10, 20}), 1);
    ASSERT_EQ(add({1, 20, 0, 20}, kDealer, stokno[1]), 1);
    ASSERT_EQ(add({2, 5, 0, 20}, kDealer, stokno[2]), 1);
    const QList<int> all = lines();
    // Clearing the middle line's selection keeps it out of the order; its row is saved to show the
    // order leaves it untouched.
    proxy().SepetSecimGuncelle(all[1], 0);
    const QString kept = sql(QStringLiteral("SELECT * FROM sepet WHERE sirano = %1").arg(all[1]));

    // The note carries a newline, a CRLF and leading spaces; it must be stored exactly as sent.
    const QString note = QStringLiteral("Öğlene kadar lütfen.\nFatura adresi değişti\r\n  son");
    EXPECT_TRUE(order(kDealer, kKargoIle, kAnlasmali, kYurtici, note));

    EXPECT_EQ(lines(), QList<int>{all[1]});
    EXPECT_EQ(sql(QStringLiteral("SELECT * FROM sepet WHERE sirano = %1").arg(all[1])), kept);
    // The query answer joins its fields with '|': one order for account 1001, marked Alındı, with
    // the delivery, cargo type, company and giver sent.
    EXPECT_EQ(sql("SELECT count(*), carino, durum, teslimid, kargoturid, kargofirmaid, verenid "
                  "FROM siparisler"),
              QStringLiteral("1|1001|Alındı|2|3|301|%1").arg(demoSirano));
    EXPECT_EQ(sql("SELECT aciklama FROM siparisler"), note) << "the note as sent";
    // Storing an order also records its first status.
    EXPECT_EQ(sql("SELECT group_concat(durum) FROM siparis_durumlari"), QStringLiteral("Alındı"));
    // The lines keep their numbers and amounts.
    EXPECT_EQ(sql("SELECT group_concat(sirano) FROM (SELECT sirano FROM siparis_satirlari "
                  "ORDER BY sirano)"),
              QStringLiteral("%1,%2").arg(all[0]).arg(all[2]));
    // The stored amounts are in kuruş: 3 × 100 = 30000, a 10% discount of 3000, 27000 net and VAT
    // 5400, with the balance equal to the quantity.
    EXPECT_EQ(sql(QStringLiteral("SELECT tutar_kr, indirimtutar_kr, nettutar_kr, vergitutari_kr, "
                                 "miktar, bakiye FROM siparis_satirlari WHERE sirano = %1")
                      .arg(all[0])),
              QStringLiteral("30000|3000|27000|5400|3.0|3.0"));

    // The admin listing shows the mode, cargo type and company by name, tab-separated, and
    // includes the note's text.
    const QString listed = server.admin({QStringLiteral("orders")});
    EXPECT_TRUE(
        listed.contains(QStringLiteral("Alındı\tKargo ile\tAnlaşmalı Kargo\tYURTİÇİ KARGO")))
        << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("Fatura adresi değişti"))) << listed.toStdString();

    // Nothing selected is left: a second order is refused and changes nothing.
    const QString before = state();
    EXPECT_FALSE(order());
    EXPECT_EQ(state(), before);
}

TEST_F(Basket, RefusedOrdersChangeNothing) {
    ASSERT_EQ(add({1, 100, 0, 20}), 1);
    ASSERT_EQ(add({1, 100, 0, 20}, kOther), 1);
    // The other account's only line is cleared, which gives the "no selected line" case below.
    proxy().SepetSecimGuncelle(lines(kOther).first(), 0);
    const QString before = state();

    struct Case {
        const char* what;
        int carino, teslim, kargo, firma;
    };
    const Case cases[] = {
        {"unknown delivery mode", kDealer, 99, kAnlasmali, kYurtici},
        {"unknown cargo type", kDealer, kKargoIle, 99, kYurtici},
        {"unknown company", kDealer, kKargoIle, kAnlasmali, 99999},
        {"company of another type", kDealer, kKargoIle, 1, kYurtici},
        {"no selected line", kOther, kKargoIle, kAnlasmali, kYurtici},
        {"empty basket", 1005, kKargoIle, kAnlasmali, kYurtici},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(order(c.carino, c.teslim, c.kargo, c.firma, QStringLiteral("not")));
        EXPECT_EQ(state(), before);
    }
    // After every refusal the default order still goes through, so the refused calls left the
    // basket usable.
    EXPECT_TRUE(order());
}

TEST_F(Basket, TwoOrdersAtOnceTakeTheLinesOnce) {
    constexpr int kRounds = 4, kLines = 3;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kLines; ++i)
            ASSERT_EQ(add({double(i + 1), 10, 0, 20}), 1);
        // Each thread signs in first and then waits at the latch, so both orders are sent as close
        // together as possible. stored counts true answers, and exactly one order a round may take
        // the lines.
        std::latch go(2);
        std::atomic<int> stored{0}, failures{0};
        const auto send = [&] {
            Client c(server);
            go.arrive_and_wait();
            try {
                stored += order(kDealer, kKargoIle, kAnlasmali, kYurtici, QString(), c.proxy.get());
            } catch (...) {
                ++failures;
            }
        };
        std::thread a(send), b(send);
        a.join();
        b.join();
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(stored, 1) << "round " << round;
    }
    EXPECT_TRUE(lines().isEmpty());
    // Each round adds quantities 1, 2 and 3, so four rounds give four orders, twelve order lines
    // and a total quantity of 24.
    EXPECT_EQ(sql("SELECT count(*) FROM siparisler"), QString::number(kRounds));
    EXPECT_EQ(sql("SELECT count(DISTINCT siparisno) || ' ' || count(*) || ' ' || CAST(sum(miktar) "
                  "AS INTEGER) "
                  "FROM siparis_satirlari"),
              QStringLiteral("%1 %2 %3").arg(kRounds).arg(kRounds * kLines).arg(kRounds * 6));
}

TEST_F(Basket, LinesAddedDuringOrdersLandWholeInOnePlace) {
    constexpr int kAdded = 30;
    std::atomic<bool> adding{true};
    std::atomic<int> added{0}, failures{0};
    // Adds 30 lines of 2 at 12.50 with 10% off, rotating over the three items, on a connection of
    // its own.
    std::thread adder([&] {
        Client c(server);
        for (int i = 0; i < kAdded; ++i) {
            try {
                added += add({2, 12.5, 10, 20}, kDealer, stokno[i % 3], c.proxy.get()) == 1;
            } catch (...) {
                ++failures;
            }
        }
        adding = false;
    });
    // Orders in a loop until the adder is done; do-while sends at least one order. An order that
    // finds nothing selected answers false, which is not counted as a failure.
    std::thread orderer([&] {
        Client c(server);
        do {
            try {
                order(kDealer, kKargoIle, kAnlasmali, kYurtici, QString(), c.proxy.get());
            } catch (...) {
                ++failures;
            }
        } while (adding);
    });
    adder.join();
    orderer.join();
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(added, kAdded);

    // Every line is either still in the basket or in exactly one order, with all its values.
    EXPECT_EQ(sql("SELECT (SELECT count(*) FROM sepet) + (SELECT count(*) FROM siparis_satirlari)"),
              QString::number(kAdded));
    EXPECT_EQ(sql("SELECT count(*) FROM (SELECT sirano FROM sepet UNION SELECT sirano FROM "
                  "siparis_satirlari)"),
              QString::number(kAdded));
    // Each line is 2 × 12.50 = 2500 kuruş, 10% off gives 2250, and 20% VAT on that is 450; any
    // other value means a line was taken half-changed.
    EXPECT_EQ(sql("SELECT count(*) FROM siparis_satirlari WHERE miktar <> 2 OR tutar_kr <> 2500 "
                  "OR nettutar_kr <> 2250 OR vergitutari_kr <> 450"),
              QStringLiteral("0"));
    // Every stored order has at least one line.
    EXPECT_EQ(sql("SELECT count(*) FROM siparisler WHERE sirano NOT IN "
                  "(SELECT siparisno FROM siparis_satirlari)"),
              QStringLiteral("0"))
        << "no order without lines";
}

// The server is killed inside an order, before or after its commit, and restarted on the same
// database: the order is there whole with its lines gone from the basket, or not at all with
// the basket as it was.
TEST_F(Basket, AnOrderCutByACrashIsAllOrNothing) {
    struct Case {
        const char* phase;
        bool stored;
    };
    for (const Case& c : {Case{"before-commit", false}, Case{"after-commit", true}}) {
        SCOPED_TRACE(c.phase);
        const int left = int(lines().size());
        // The basket is emptied of whatever the previous phase left, and the call must report
        // exactly that many lines.
        ASSERT_EQ(proxy().SepetHepsiniSil(login(kDealer)), left);
        ASSERT_EQ(add({3, 100, 10, 20}), 1);
        ASSERT_EQ(add({1, 20, 0, 20}, kDealer, stokno[1]), 1);
        const QList<int> all = lines();
        // Only the first line is selected, so a stored order must hold all[0] and leave all[1] in
        // the basket.
        proxy().SepetSecimGuncelle(all[1], 0);
        const QString ordersBefore = sql("SELECT count(*) FROM siparisler");
        const QString basketBefore = state();

        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("duraklama"));
        // The server is restarted with the variable set to the phase and the marker path joined by
        // a colon, then the variable is cleared, so only this run of the server pauses there.
        server.stop();
        env.set("KAVELTRIM_TEST_ORDER_PAUSE",
                QString::fromLatin1(c.phase) + QLatin1Char(':') + marker);
        server.start();
        env.set("KAVELTRIM_TEST_ORDER_PAUSE", QString());

        std::atomic<bool> answered{false};
        // The order is sent on its own connection; answered is set only if a reply arrived before
        // the kill.
        std::thread sender([&] {
            Client other(server);
            try {
                order(kDealer, kKargoIle, kAnlasmali, kYurtici, QStringLiteral("kesik"),
                      other.proxy.get());
                answered = true;
            } catch (const remote::RemoteError&) {
            }
        });
        // The server reports that it has reached the point; then it is killed there.
        for (int i = 0; i < 6000 && !QFile::exists(marker); ++i)
            QThread::msleep(10);
        const bool reached = QFile::exists(marker);
        server.kill();
        sender.join();
        ASSERT_TRUE(reached) << "the order did not reach " << c.phase;
        EXPECT_FALSE(answered) << "the answer cannot have been sent";

        server.start();
        // Closed so that the fixture's next call opens a new connection to the restarted server.
        client->conn.close();  // its socket went with the killed server
        // After the commit, the order is there with the note "kesik" and only the first line, and
        // the second line is still in the basket. Before the commit, nothing changed.
        if (c.stored) {
            EXPECT_EQ(sql("SELECT count(*) FROM siparisler"),
                      QString::number(ordersBefore.toInt() + 1));
            EXPECT_EQ(sql("SELECT aciklama, (SELECT group_concat(sirano) FROM siparis_satirlari "
                          "s WHERE s.siparisno = o.sirano) FROM siparisler o ORDER BY sirano "
                          "DESC LIMIT 1"),
                      QStringLiteral("kesik|%1").arg(all[0]));
            EXPECT_EQ(lines(), QList<int>{all[1]});
        } else {
            EXPECT_EQ(sql("SELECT count(*) FROM siparisler"), ordersBefore);
            EXPECT_EQ(state(), basketBefore);
        }
    }
}

}  // namespace
