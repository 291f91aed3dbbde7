// The order lines of an account (TumSiparislerVer) and the deliveries that close them
// (record-delivery), on the real server.
#include <gtest/gtest.h>

#include "OrderFixture.h"

using namespace kv;

namespace {

// The dealer whose lines every test reads; they come back with CARINO 1001.
constexpr int kDealer = 1001;
constexpr int kOther = 1002;  // another dealer's account, also served by representative 1

class OrderLines : public test::OrderFixture {};

}  // namespace

TEST_F(OrderLines, EveryLineOfTheAccountDeliveredOrNotNewestOrderFirst) {
    // Two dealer orders around one for the other account, so the answer must skip a foreign order
    // that lies between them. Each brace gives item, quantity, price and discount percent, as the
    // expected rows bear out: 3 × 100 = 300, 10 % off is 30, net 270, tax 54.
    order(kDealer, {{item[0], 3, 100, 10}, {item[1], 2, 50, 0}});
    order(kOther, {{item[0], 7, 10, 0}});
    order(kDealer, {{item[0], 5, 100, 0}});
    const QString a0 = line(kDealer, 0, item[0]), a1 = line(kDealer, 0, item[1]);
    const QString b0 = line(kDealer, 1, item[0]);
    // Two of the three on a0 and all of a1 are delivered, so the rows show a partly open line (2
    // delivered, 1 left) and a closed one (2 and 0), while b0 stays fully open.
    ASSERT_EQ(deliver(a0, QStringLiteral("2")), 0);
    ASSERT_EQ(deliver(a1, QStringLiteral("2")), 0);

    // Item number 0 asks for the lines of every item, as the second test checks.
    const platform::MemTable& t = proxy->TumSiparislerVer(kDealer, 0);
    const QStringList names = {
        "VERILISTARIHI", "SIRANO",        "SIPARISNO",     "CARINO",       "TARIH",
        "AKTAR",         "STOKNO",        "BARKOD",        "FINISHKOD",    "OEMNO",
        "STOKADI",       "MIKTAR",        "BIRIMFIYAT",    "ILKFIYAT",     "TUTAR",
        "INDIRIMORANI1", "INDIRIMORANI2", "INDIRIMORANI3", "INDIRIMTUTAR", "NETBIRIMFIYAT",
        "KDV",           "VERGITUTARI",   "NETTUTAR",      "KUR",          "KURTL",
        "VERENIDNO",     "TESLIMID",      "KARGOID",       "IDNO",         "VERENSIRANO",
        "SAAT",          "ACIKLAMA",      "VEREN",         "CARIKOD",      "CARIADI",
        "OEM1",          "OEM3",          "OEM2",          "OEM4",         "DIGERADI",
        "DPKOD",         "PKOD",          "STOK_STOKNO",   "URETICIKODU",  "MARKA",
        "MODEL",         "ANAGRUP",       "OZELKOD",       "TESLIM",       "KARGO",
        "TESLIMEDILEN",  "KALAN",         "STOKHAR_NO",    "ELDEKI",       "DURUM",
        "ALINANSIPARIS", "VERILENSIPARIS"};
    QStringList got;
    for (int c = 0; c < t.columnCount(); ++c)
        got << t.columnName(c);
    // Both the names and their order are fixed: 57 columns in all.
    EXPECT_EQ(got, names);

    // The dealer's order numbers ascending, so a is the older order and b the newer one.
    const QString ids = server.query(
        QStringLiteral("SELECT group_concat(sirano) FROM (SELECT sirano FROM siparisler WHERE "
                       "carino = 1001 ORDER BY sirano)"));
    const QString a = ids.section(QLatin1Char(','), 0, 0), b = ids.section(QLatin1Char(','), 1, 1);
    // The newer order first, each order's lines in their order; the other account's order
    // is not there.
    EXPECT_EQ(rows(t, {"IDNO", "SIPARISNO", "SIRANO", "STOKHAR_NO", "CARINO", "STOK_STOKNO",
                       "MIKTAR", "TESLIMEDILEN", "KALAN", "BIRIMFIYAT", "INDIRIMORANI1", "TUTAR",
                       "INDIRIMTUTAR", "NETTUTAR", "VERGITUTARI"}),
              QStringList({b + "|" + b + "|" + b0 + "|" + b0 + "|1001|" + QString::number(item[0]) +
                               "|5|0|5|100|0|500|0|500|100",
                           a + "|" + a + "|" + a0 + "|" + a0 + "|1001|" + QString::number(item[0]) +
                               "|3|2|1|100|10|300|30|270|54",
                           a + "|" + a + "|" + a1 + "|" + a1 + "|1001|" + QString::number(item[1]) +
                               "|2|2|0|50|0|100|0|100|20"})
                  .join(QLatin1Char('\n')));
    // The item's codes and stock figures, the order's choices, giver and account.
    EXPECT_EQ(
        rows(t, {"BARKOD", "STOKADI", "FINISHKOD", "MARKA", "ELDEKI", "DURUM", "ALINANSIPARIS",
                 "VERILENSIPARIS", "TESLIM", "KARGO", "TESLIMID", "KARGOID", "VEREN", "CARIKOD",
                 "KUR"})
            .section(QLatin1Char('\n'), 2, 2),
        server.query(
            QStringLiteral(
                "SELECT s.barkod, s.adi, s.finishkod, s.marka, printf('%g', s.kalan), s.durum, "
                "printf('%g', s.alinansiparis), printf('%g', s.verilensiparis), 'Kargo ile', "
                "'Anlaşmalı Kargo', 2, 301, "
                "'TEMSILCI1', c.carikod, 'TL' FROM stoklar s, cariler c WHERE s.stokno = %1 "
                "AND c.carino = 1001")
                .arg(item[1])));
    // The order's time, as a day number and as its date and clock time.
    const QString zaman =
        server.query(QStringLiteral("SELECT zaman FROM siparisler WHERE sirano = %1").arg(b));
    // VERILISTARIHI counts days from 30 December 1899, with the time of day as the fraction, and
    // is checked to within one second (1/86400 of a day); TARIH is the whole days only and SAAT
    // the clock time as text.
    const QDateTime when = QDateTime::fromString(zaman, Qt::ISODate);
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    EXPECT_NEAR(t.toDouble(0, t.columnIndex(u"VERILISTARIHI")), double(base.secsTo(when)) / 86400,
                1.0 / 86400);
    EXPECT_EQ(t.toDouble(0, t.columnIndex(u"TARIH")), double(base.daysTo(when)));
    EXPECT_EQ(t.toText(0, t.columnIndex(u"SAAT")), when.toString(QStringLiteral("HH:mm:ss")));
}

TEST_F(OrderLines, OneItemOnlyAndNeverAnotherAccountsLines) {
    order(kDealer, {{item[0], 3, 100, 0}, {item[1], 2, 50, 0}});
    order(kOther, {{item[0], 7, 10, 0}, {item[2], 1, 10, 0}});
    order(kDealer, {{item[0], 1, 100, 0}});
    // Each case names an account and an item (0 for all items) with the quantities expected back:
    // the dealer's newer order (1) comes before the older one's 3 and 2, and an item the account
    // never ordered, or item -5, gives no rows.
    struct Case {
        int carino, stokno;
        const char* miktarlar;  // the quantities of the lines, in the answer's order
    } cases[] = {
        {kDealer, 0, "1,3,2"},  {kDealer, item[0], "1,3"}, {kDealer, item[1], "2"},
        {kDealer, item[2], ""}, {kOther, 0, "7,1"},        {kOther, item[0], "7"},
        {kDealer, -5, ""},
    };
    for (const Case& c : cases) {
        // Labels any failing assertion with the case's account and item.
        SCOPED_TRACE(testing::Message() << c.carino << " " << c.stokno);
        const platform::MemTable& t = proxy->TumSiparislerVer(c.carino, c.stokno);
        EXPECT_EQ(t.columnCount(), 57);  // an empty answer still names its columns
        EXPECT_EQ(rows(t, {"MIKTAR"}).replace(QLatin1Char('\n'), QLatin1Char(',')),
                  QString::fromLatin1(c.miktarlar));
        for (int r = 0; r < t.rowCount(); ++r) {
            EXPECT_EQ(t.toInt(r, t.columnIndex(u"CARINO")), c.carino);
            // With item 0 the lines may be of any item, so only the account is checked.
            if (c.stokno)
                EXPECT_EQ(t.toInt(r, t.columnIndex(u"STOK_STOKNO")), c.stokno);
        }
    }
}

TEST_F(OrderLines, DeliveriesCloseBalancesAndTheOrderAndRefuseWhatTheBalanceLacks) {
    // A balance of 2.5 is not a whole number, so deliveries are checked against a fractional
    // balance.
    order(kDealer, {{item[0], 3, 100, 0}, {item[1], 2.5, 50, 0}});
    const QString a0 = line(kDealer, 0, item[0]), a1 = line(kDealer, 0, item[1]);
    // The line pairs delivered/balance in line order, the order's status, then its status history
    // oldest first, the three parts separated by "|" in the query's answer.
    const auto state = [&] {
        return server.query(QStringLiteral(
            "SELECT (SELECT group_concat(teslimedilen || '/' || bakiye, ' ') FROM (SELECT * "
            "FROM siparis_satirlari ORDER BY sirano)), durum, (SELECT group_concat(durum, ',') "
            "FROM (SELECT durum FROM siparis_durumlari ORDER BY id)) FROM siparisler"));
    };
    const QString before = state();
    EXPECT_EQ(before, QStringLiteral("0.0/3.0 0.0/2.5|Alındı|Alındı"));
    // Refused with nothing changed: more than the balance, nothing, a finer quantity than
    // hundredths, a line that does not exist, a quantity that is not a number.
    const std::pair<QString, QString> refused[] = {{a0, QStringLiteral("3.01")},
                                                   {a0, QStringLiteral("0")},
                                                   {a0, QStringLiteral("0.001")},
                                                   {a0, QStringLiteral("-1")},
                                                   {QStringLiteral("999999"), QStringLiteral("1")},
                                                   {a0, QStringLiteral("bir")}};
    // Each refusal must return non-zero; the state check after the loop shows none of them left a
    // partial change.
    for (const auto& [satir, miktar] : refused)
        EXPECT_NE(deliver(satir, miktar), 0) << satir.toStdString() << " " << miktar.toStdString();
    EXPECT_EQ(state(), before);

    // Two small deliveries on the 2.5 line must add to exactly 0.3 delivered and 2.2 left; the
    // status becomes Kısmen Teslim Edildi and the history gains that status once, not once per
    // delivery.
    ASSERT_EQ(deliver(a1, QStringLiteral("0.1")), 0);
    ASSERT_EQ(deliver(a1, QStringLiteral("0.2")), 0);
    EXPECT_EQ(state(), QStringLiteral("0.0/3.0 0.3/2.2|Kısmen Teslim Edildi|Alındı,Kısmen "
                                      "Teslim Edildi"));
    // Closing both balances moves the order to Teslim Edildi and adds just that one entry to the
    // history.
    ASSERT_EQ(deliver(a0, QStringLiteral("3")), 0);
    ASSERT_EQ(deliver(a1, QStringLiteral("2.2")), 0);
    EXPECT_EQ(state(), QStringLiteral("3.0/0.0 2.5/0.0|Teslim Edildi|Alındı,Kısmen Teslim "
                                      "Edildi,Teslim Edildi"));
    EXPECT_NE(deliver(a0, QStringLiteral("0.01")), 0);  // nothing open any more

    const platform::MemTable& t = proxy->TumSiparislerVer(kDealer, 0);
    // The answer agrees with the table: the fractional quantity stays 2.5, fully delivered, and
    // both balances read 0.
    EXPECT_EQ(rows(t, {"MIKTAR", "TESLIMEDILEN", "KALAN"}), QStringLiteral("3|3|0\n2.5|2.5|0"));
}
