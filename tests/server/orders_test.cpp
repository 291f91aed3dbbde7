// The orders an account has sent: the list, one order's lines and its footer, on the demo
// database with its order history, as each kind of user gets them.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <cmath>

#include "platform/MemTable.h"
#include "remote/TServerMethods1Client.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;

namespace {

// A number of a query as the C locale writes it without trailing zeros (8, 1487.1).
QString number(const char* expr) {
    // printf gives two decimals, then trailing zeros and a trailing dot are cut: 8 → "8.00" → "8."
    // → "8", and 1487.1 → "1487.10" → "1487.1". The expression goes in as text, so one helper
    // wraps any SQL value.
    return QStringLiteral("rtrim(rtrim(printf('%.2f', %1), '0'), '.')").arg(QLatin1String(expr));
}

// SetUp starts the server for each test; proxy() may be called several times, giving clients
// signed in as different workstations side by side.
class Orders : public ::testing::Test {
  protected:
    void SetUp() override { server.start(); }
    std::unique_ptr<remote::TServerMethods1Client> proxy(const char* workstation) {
        // The connection is kept in conns because the client only gets its address; the unique_ptr
        // keeps that address fixed while conns grows and keeps the connection alive as long as the
        // fixture.
        conns.push_back(std::make_unique<remote::ServerConnection>());
        remote::ServerConnection& c = *conns.back();
        c.setHostName(server.host());
        c.setPort(QString::number(server.port()));
        test::signIn(c, workstation);
        return std::make_unique<remote::TServerMethods1Client>(&c);
    }
    // Runs SQL straight on the server's database and returns its answer as text, so expected
    // values are built from the tables rather than from the remote calls under test.
    QString sql(const QString& q) const { return server.query(q); }
    // The table's rows in the query's form: columns by "|", rows by "\n".
    static std::string rows(const platform::MemTable& t, const QStringList& fields) {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields)
                cells << t.toText(r, t.columnIndex(f));
            out << cells.join(QLatin1Char('|'));
        }
        // Returned as std::string, which gtest prints in full on a mismatch.
        return out.join(QLatin1Char('\n')).toStdString();
    }
    static QStringList columns(const platform::MemTable& t) {
        QStringList c;
        for (int i = 0; i < t.columnCount(); ++i)
            c << t.columnName(i);
        return c;
    }

    test::TestServer server{2000, true};
    std::vector<std::unique_ptr<remote::ServerConnection>> conns;
};

TEST_F(Orders, TheListHasEveryOrderOfTheAccountNewestFirstWithItsTotals) {
    auto p = proxy(test::kDealerWorkstation);
    const platform::MemTable& t = p->OncekiSiparisler2(1001);
    EXPECT_EQ(columns(t).join(QLatin1Char(',')),
              QStringLiteral("CARINO,IDNO,TARIH,KUR,KURTL,VERENIDNO,KARGO,TESLIM,VEREN,CARIKOD,"
                             "CARIADI,VERGI,NETTUTAR,TUTAR,DURUM,KARGOADI,VERENINNOTU,ALANNOTU,"
                             "SATICINOTU"));
    // At least three orders, so newest-first is checked over more than one step.
    ASSERT_GE(t.rowCount(), 3);
    // Each total is the sum of the order's lines in kuruş divided by 100 and trimmed by number();
    // TUTAR is net plus VAT, SATICINOTU is empty for a dealer, and orders run from the highest
    // number down.
    EXPECT_EQ(
        rows(t, {"CARINO", "IDNO", "DURUM", "VEREN", "TESLIM", "KARGO", "KARGOADI", "VERENINNOTU",
                 "ALANNOTU", "SATICINOTU", "NETTUTAR", "VERGI", "TUTAR"}),
        sql(QStringLiteral("SELECT o.carino, o.sirano, o.durum, k.adi, t.adi, kt.adi, kf.adi, "
                           "o.aciklama, o.alan_notu, '', %1, %2, %3 FROM siparisler o "
                           "JOIN kullanicilar k ON k.sirano = o.verenid JOIN teslim_turleri t ON "
                           "t.id = o.teslimid JOIN kargo_turleri kt ON kt.id = o.kargoturid JOIN "
                           "kargo_firmalari kf ON kf.sirano = o.kargofirmaid WHERE o.carino = "
                           "1001 ORDER BY o.sirano DESC")
                .arg(number("(SELECT sum(nettutar_kr) FROM siparis_satirlari WHERE siparisno = "
                            "o.sirano) / 100.0"),
                     number("(SELECT sum(vergitutari_kr) FROM siparis_satirlari WHERE siparisno "
                            "= o.sirano) / 100.0"),
                     number("(SELECT sum(nettutar_kr + vergitutari_kr) FROM siparis_satirlari "
                            "WHERE siparisno = o.sirano) / 100.0")))
            .toStdString());
    // The demo history has several statuses and seller notes.
    EXPECT_GE(sql(QStringLiteral("SELECT count(DISTINCT durum) FROM siparisler")).toInt(), 4);
    // The account does have seller notes, so the empty SATICINOTU above shows the note withheld,
    // not absent.
    EXPECT_NE(sql(QStringLiteral("SELECT count(*) FROM siparisler WHERE satici_notu <> '' AND "
                                 "carino = 1001")),
              QStringLiteral("0"));
    // The date is the order's time as days since 30 December 1899.
    const double tarih = t.toDouble(0, t.columnIndex(u"TARIH"));
    // Days times 86400 give seconds; llround takes a value a hair under a whole second up to it
    // instead of cutting it down by one, and the result is printed in the same form the zaman
    // column holds.
    EXPECT_EQ(QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                  .addSecs(qint64(std::llround(tarih * 86400)))
                  .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
              sql(QStringLiteral("SELECT zaman FROM siparisler WHERE carino = 1001 ORDER BY "
                                 "sirano DESC LIMIT 1")));
}

TEST_F(Orders, OnlyRepresentativesGetTheSellerNote) {
    // The notes as stored, in the list's order, newest first.
    const QString notes = sql(QStringLiteral(
        "SELECT satici_notu FROM siparisler WHERE carino = 1001 ORDER BY sirano DESC"));
    // An order with a seller note, for the footer check.
    const QString order = sql(QStringLiteral(
        "SELECT sirano FROM siparisler WHERE carino = 1001 AND satici_notu <> '' LIMIT 1"));
    struct Case {
        const char* workstation;
        bool sees;
    };
    for (const Case c :
         {Case{test::kDealerWorkstation, false}, Case{test::kRep1Workstation, true}}) {
        SCOPED_TRACE(c.workstation);
        auto p = proxy(c.workstation);
        const platform::MemTable& t = p->OncekiSiparisler2(1001);
        QStringList got;
        for (int r = 0; r < t.rowCount(); ++r)
            got << t.toText(r, t.columnIndex(u"SATICINOTU"));
        // A dealer gets one empty cell per row: QList<QString>(n) holds n empty strings, so 3 rows
        // join to "\n\n".
        EXPECT_EQ(got.join(QLatin1Char('\n')),
                  c.sees ? notes : QStringList(QList<QString>(t.rowCount())).join('\n'));
        // The footer withholds the note the same way, giving the dealer an empty string.
        const remote::TSiparisDipAyrinti* dip = p->SiparisAytintisiDip(1001, order.toInt());
        ASSERT_NE(dip, nullptr);
        EXPECT_EQ(
            dip->SaticiNotu(),
            c.sees
                ? sql(QStringLiteral("SELECT satici_notu FROM siparisler WHERE sirano = ") + order)
                : QString());
    }
}

TEST_F(Orders, TheLinesAndFooterOfOneOrder) {
    auto p = proxy(test::kDealerWorkstation);
    // An order of the demo history with the status 'Parçalı Hazırlandı'; the assertion after it
    // stops the test if the demo has none.
    const QString order = sql(QStringLiteral(
        "SELECT sirano FROM siparisler WHERE carino = 1001 AND durum = 'Parçalı Hazırlandı' "
        "LIMIT 1"));
    ASSERT_FALSE(order.isEmpty());
    const platform::MemTable& t = p->SiparisAyrintisi(1001, order.toInt());
    // Columns read by name must exist; the test takes a negative index as a missing column.
    for (const char* f : {"VERILISTARIHI", "BARKOD", "FINISHKOD", "OEMNO", "STOKADI", "MIKTAR",
                          "BIRIMFIYAT", "TUTAR", "INDIRIMORANI1", "INDIRIMTUTAR", "NETBIRIMFIYAT",
                          "KDV", "VERGITUTARI", "NETTUTAR", "VEREN", "TESLIMEDILEN", "KALAN"}) {
        EXPECT_GE(t.columnIndex(QString::fromLatin1(f)), 0) << f;
    }
    // IDNO and SIPARISNO both carry the order's number and SIRANO the line's; money is stored in
    // kuruş and KDV in hundredths of a percent (2000 reads as 20); TESLIMEDILEN is quantity minus
    // balance.
    EXPECT_EQ(rows(t, {"SIRANO", "IDNO", "SIPARISNO", "CARINO", "BARKOD", "STOKADI", "MIKTAR",
                       "TUTAR", "INDIRIMTUTAR", "NETTUTAR", "VERGITUTARI", "KDV", "TESLIMEDILEN",
                       "KALAN", "VEREN", "TESLIM", "KARGO"}),
              sql(QStringLiteral("SELECT l.sirano, l.siparisno, l.siparisno, 1001, l.barkod, "
                                 "l.stokadi, %1, %2, %3, %4, %5, %6, %7, %8, 'DEMO', t.adi, "
                                 "kt.adi FROM siparis_satirlari l JOIN siparisler o ON o.sirano = "
                                 "l.siparisno JOIN teslim_turleri t ON t.id = o.teslimid JOIN "
                                 "kargo_turleri kt ON kt.id = o.kargoturid WHERE l.siparisno = "
                                 "%9 ORDER BY l.sirano")
                      .arg(number("l.miktar"), number("l.tutar_kr / 100.0"),
                           number("l.indirimtutar_kr / 100.0"), number("l.nettutar_kr / 100.0"),
                           number("l.vergitutari_kr / 100.0"), number("l.kdv_onbinde / 100.0"),
                           number("l.miktar - l.bakiye"), number("l.bakiye"), order))
                  .toStdString());

    const remote::TSiparisDipAyrinti* dip = p->SiparisAytintisiDip(1001, order.toInt());
    ASSERT_NE(dip, nullptr);
    // The footer's seven texts against the order row and the names it joins to; Veren reads
    // 'DEMO', as the lines' VEREN does.
    EXPECT_EQ(QStringList({dip->Durumu(), dip->TeslimCinsi(), dip->KargoCinsi(), dip->Kargo(),
                           dip->Veren(), dip->SizinMesaj(), dip->BizimMesaj()})
                  .join(QLatin1Char('|')),
              sql(QStringLiteral("SELECT o.durum, t.adi, kt.adi, kf.adi, 'DEMO', o.aciklama, "
                                 "o.alan_notu FROM siparisler o JOIN teslim_turleri t ON t.id = "
                                 "o.teslimid JOIN kargo_turleri kt ON kt.id = o.kargoturid JOIN "
                                 "kargo_firmalari kf ON kf.sirano = o.kargofirmaid WHERE "
                                 "o.sirano = %1")
                      .arg(order)));
}

// An order of known lines, worked out by hand by the line rule: two pieces of 10,03 as two
// lines (VAT 2,006→2,01 each) and 3 × 33,33 at 5 % (33,33 − 1,6665→1,67 = 31,66 net a piece,
// 94,98 net, 5,01 discount, VAT 18,996→19,00). The order: net 10,03 + 10,03 + 94,98 = 115,04,
// VAT 2,01 + 2,01 + 19,00 = 23,02, with VAT 138,06.
TEST_F(Orders, AnOrdersFiguresAreThoseOfItsLinesToTheKurus) {
    // A representative names price and discount for the account's lines.
    auto p = proxy(test::kRep1Workstation);
    // A fresh TSonucBilgisi for each call, since each call takes its own unique_ptr; only CARINO
    // is set.
    const auto kayit = [] {
        auto b = std::make_unique<remote::TSonucBilgisi>();
        b->setCARINO(1001);
        return b;
    };
    // Empties the account's basket so the saved order holds only the three lines added below.
    server.exec(QStringLiteral("DELETE FROM sepet WHERE carino = 1001"));
    // The three lowest-numbered items with kampanyali = 0; the assertion needs all three to exist.
    const QStringList items =
        sql(QStringLiteral("SELECT group_concat(stokno) FROM (SELECT stokno FROM stoklar WHERE "
                           "kampanyali = 0 ORDER BY stokno LIMIT 3)"))
            .split(QLatin1Char(','));
    ASSERT_EQ(items.size(), 3);
    // One list price and a kdv of 20 on all three items, so the VAT in the worked figures is 20 %
    // of each line's net.
    server.exec(QStringLiteral("UPDATE stoklar SET listefiyat_kr = 4000, kdv = 20 WHERE stokno "
                               "IN (%1)")
                    .arg(items.join(QLatin1Char(','))));
    const struct {
        double miktar, fiyat, indirim;
    } lines[] = {{1, 10.03, 0}, {1, 10.03, 0}, {3, 33.33, 5}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(p->SepetEkle(kayit(), 1001, items[i].toInt(), QString(), QString(),
                               lines[i].miktar, 20, lines[i].fiyat, lines[i].indirim, 0, 0),
                  1);
    }
    ASSERT_TRUE(p->SiparisKaydet(kayit(), 1001, 2, 3, QString(), 0, 301));
    // The highest order number is taken as the order just saved.
    const QString order = sql(QStringLiteral("SELECT max(sirano) FROM siparisler"));
    const platform::MemTable& t = p->OncekiSiparisler2(1001);
    // The list is searched by IDNO instead of trusting row 0.
    int row = -1;
    for (int r = 0; r < t.rowCount(); ++r) {
        if (t.toText(r, t.columnIndex(u"IDNO")) == order)
            row = r;
    }
    ASSERT_GE(row, 0);
    // Compared exactly, so each total must be the double of the kuruş figure; summing unrounded
    // line VAT, 2.006 + 2.006 + 18.996 = 23.008, would not give 23.02.
    EXPECT_EQ(t.toDouble(row, t.columnIndex(u"NETTUTAR")), 115.04);
    EXPECT_EQ(t.toDouble(row, t.columnIndex(u"VERGI")), 23.02);
    EXPECT_EQ(t.toDouble(row, t.columnIndex(u"TUTAR")), 138.06);
    const platform::MemTable& d = p->SiparisAyrintisi(1001, order.toInt());
    // Trailing zeros are cut, so 19.00 reads "19"; 99.99 is 3 × 33.33 before discount and 5.01 is
    // 3 × 1.67.
    EXPECT_EQ(rows(d, {"MIKTAR", "BIRIMFIYAT", "INDIRIMORANI1", "TUTAR", "INDIRIMTUTAR",
                       "NETBIRIMFIYAT", "NETTUTAR", "VERGITUTARI"}),
              "1|10.03|0|10.03|0|10.03|10.03|2.01\n"
              "1|10.03|0|10.03|0|10.03|10.03|2.01\n"
              "3|33.33|5|99.99|5.01|31.66|94.98|19");
}

TEST_F(Orders, AnOrderNamedForTheWrongAccountOrNotThereGivesNothing) {
    // Representative 1 acts for both accounts; an order of one asked for under the other's
    // number gives no lines and an empty footer, as does a number that is no order.
    auto p = proxy(test::kRep1Workstation);
    const int order =
        sql(QStringLiteral("SELECT min(sirano) FROM siparisler WHERE carino = 1001")).toInt();
    // An order of 1001 asked for under 1002, and a number no order has: both give no rows.
    EXPECT_EQ(p->SiparisAyrintisi(1002, order).rowCount(), 0);
    EXPECT_EQ(p->SiparisAyrintisi(1001, 999999).rowCount(), 0);
    // A default-built footer, the form an answer with nothing found must take.
    const remote::TSiparisDipAyrinti empty;
    for (const auto& [carino, no] : {std::pair{1002, order}, std::pair{1001, 999999}}) {
        const remote::TSiparisDipAyrinti* dip = p->SiparisAytintisiDip(carino, no);
        // Even with nothing found the footer comes back, not null.
        ASSERT_NE(dip, nullptr);
        EXPECT_TRUE(*dip == empty) << carino << " " << no;
    }
    // The other account's list holds exactly its own orders.
    const platform::MemTable& t = p->OncekiSiparisler2(1002);
    // The IDNO column, newest first, must be exactly the account's own orders.
    EXPECT_EQ(rows(t, {"IDNO"}),
              sql(QStringLiteral(
                      "SELECT sirano FROM siparisler WHERE carino = 1002 ORDER BY sirano DESC"))
                  .toStdString());
}

}  // namespace
