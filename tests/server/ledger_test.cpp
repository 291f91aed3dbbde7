// The account statement and its documents on the real server: the columns the client binds,
// the amounts against the ledger and the accounts' totals, and what another account sees.
#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

#include "platform/MemTable.h"
#include "remote/RemoteError.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;
using platform::MemTable;

namespace {

constexpr int kDealer = 1001;    // DEMO's account, served by representative 1
constexpr int kOther = 1002;     // SAHIN's account, also representative 1's
constexpr int kOverpaid = 1003;  // an account that paid more than it was invoiced

// Names come back in the table's own order, so the comparisons below check the exact layout the
// client binds to.
QStringList columns(const MemTable& t) {
    QStringList c;
    for (int i = 0; i < t.columnCount(); ++i)
        c << t.columnName(i);
    return c;
}

// A missing column fails the test under its name and reads as 0, so the remaining checks still
// run.
double field(const MemTable& t, int row, const char* name) {
    const int c = t.columnIndex(QString::fromLatin1(name));
    EXPECT_GE(c, 0) << name;
    return c < 0 ? 0 : t.toDouble(row, c);
}
// Names such as "Türü" are not ASCII, hence fromUtf8 here; field's names are all ASCII.
QString text(const MemTable& t, int row, const char* name) {
    const int c = t.columnIndex(QString::fromUtf8(name));
    EXPECT_GE(c, 0) << name;
    return c < 0 ? QString() : t.toText(row, c);
}
// Rounds to the nearest kuruş, matching the _kr integer columns; 12.345 TL gives llround(1234.5) =
// 1235. Sums are then compared exactly, with no floating drift.
qint64 kurus(double tl) {
    return std::llround(tl * 100);
}

// connect must run before proxy is used. conn is declared before proxy, so proxy, which holds
// &conn, is destroyed first.
class Ledger : public test::ServerTest {
  protected:
    void connect(const char* workstation) {
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
        test::signIn(conn, workstation);
        proxy = std::make_unique<remote::TServerMethods1Client>(&conn);
    }
    QString sql(const QString& q) const { return server.query(q); }
    // The number of the account's first movement of that kind.
    int movement(int carino, const char* tur) const {
        // The kind is pasted as an SQL literal and is only ever given fixed words from these
        // tests.
        return sql(QStringLiteral("SELECT min(id) FROM cari_hareketler WHERE carino = %1 AND "
                                  "tur = '%2'")
                       .arg(carino)
                       .arg(QLatin1String(tur)))
            .toInt();
    }
    remote::ServerConnection conn;
    std::unique_ptr<remote::TServerMethods1Client> proxy;
};

// Reads the database only, with no session, so it covers every account regardless of who may see
// it.
TEST_F(Ledger, EveryAccountsTotalsAreThoseOfItsMovementsAndDocuments) {
    // The account card's totals, the movements and the documents behind them agree for every
    // account of the demo database.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT count(*) FROM cariler c WHERE NOT EXISTS (SELECT 1 FROM "
                           "cari_hareketler h WHERE h.carino = c.carino AND h.tur = 'fatura') OR "
                           "c.tlborc_kr != (SELECT sum(borc_kr) FROM "
                           "cari_hareketler h WHERE h.carino = c.carino) OR "
                           "c.tlalacak_kr != (SELECT sum(alacak_kr) FROM "
                           "cari_hareketler h WHERE h.carino = c.carino)")),
        "0");
    // Both sides are added, so the check holds whichever side a movement is booked on; it must
    // equal the lines' net plus VAT.
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT count(*) FROM cari_hareketler h WHERE h.tur IN ('fatura', 'iade') AND "
                  "h.borc_kr + h.alacak_kr != (SELECT sum(nettutar_kr + vergitutari_kr) FROM "
                  "fatura_satirlari l WHERE l.hareketid = h.id)")),
              "0");
    // Collections and payments are checked the same way, against the sum of their rows.
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT count(*) FROM cari_hareketler h WHERE h.tur IN ('tahsilat', 'tediye') "
                  "AND h.borc_kr + h.alacak_kr != (SELECT sum(tutar_kr) FROM "
                  "tahsilat_satirlari t WHERE t.hareketid = h.id)")),
              "0");
    // An invoice line whose stock number names no item would show up here as a NULL join.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM fatura_satirlari l LEFT JOIN stoklar s "
                                 "ON s.stokno = l.stokno WHERE s.stokno IS NULL")),
              "0");
}

TEST_F(Ledger, TheStatementHasTheGridsColumnsInDateOrderWithTheRunningBalance) {
    connect(test::kDealerWorkstation);
    const MemTable& e = proxy->CariEkstreVer(kDealer);
    EXPECT_EQ(columns(e), QStringList({"CARINO", "TARIH", "TURADI", "EVRAK", "BORC", "ALACAK",
                                       "KUR", "BAKIYE", "D", "IDNO", "ACIKLAMA"}));
    ASSERT_EQ(
        e.rowCount(),
        sql(QStringLiteral("SELECT count(*) FROM cari_hareketler WHERE carino = 1001")).toInt());
    // Running sums in kuruş. After rows of 100.00 debit and 40.00 credit, BAKIYE must read 60.00
    // and D must read "B".
    qint64 borc = 0, alacak = 0;
    QSet<QString> types;
    for (int r = 0; r < e.rowCount(); ++r) {
        EXPECT_EQ(field(e, r, "CARINO"), kDealer);
        // Rows are in non-decreasing date order, which is what makes a running balance meaningful.
        if (r > 0)
            EXPECT_LE(field(e, r - 1, "TARIH"), field(e, r, "TARIH"));
        borc += kurus(field(e, r, "BORC"));
        alacak += kurus(field(e, r, "ALACAK"));
        EXPECT_EQ(kurus(field(e, r, "BAKIYE")), borc - alacak) << r;
        // "B" when debit exceeds credit, "A" when credit exceeds debit, and a single space when
        // they balance.
        EXPECT_EQ(text(e, r, "D"), borc > alacak ? "B" : borc < alacak ? "A" : " ");
        types << text(e, r, "TURADI");
    }
    // This account's statement shows exactly these four movement kinds, with their Turkish names.
    EXPECT_EQ(types, QSet<QString>({"Devir", "Satış Faturası", "Satış İade Faturası", "Tahsilat"}));
    // The final running sums must equal the account card's stored totals.
    EXPECT_EQ(QString::number(borc), sql(QStringLiteral("SELECT tlborc_kr FROM "
                                                        "cariler WHERE carino = 1001")));
    EXPECT_EQ(QString::number(alacak), sql(QStringLiteral("SELECT tlalacak_kr FROM "
                                                          "cariler WHERE carino = 1001")));
}

TEST_F(Ledger, AnInvoicesLinesAndTotalsAreThoseOfItsMovement) {
    connect(test::kDealerWorkstation);
    const int id = movement(kDealer, "fatura");
    MemTable lines, totals;
    // Each result is copied into a table of the test's own before the next call is made.
    lines.copyFrom(proxy->FaturaGetir(kDealer, id));
    totals.copyFrom(proxy->FaturaAltGetir(id));
    ASSERT_GT(lines.rowCount(), 1);
    ASSERT_EQ(totals.rowCount(), 1);
    for (const char* c : {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVDAHIL", "KDVTUTAR"})
        EXPECT_GE(totals.columnIndex(QString::fromLatin1(c)), 0) << c;
    for (const char* c : {"STOKHAR_HAREKETTARIHI", "STOKHAR_HAREKETTIPI2", "SATICIADI", "EVRAKNO",
                          "STOKHAR_VADE", "OEMNO", "STOKADI", "STOKHAR_NETTLTUTAR"})
        EXPECT_GE(lines.columnIndex(QString::fromLatin1(c)), 0) << c;

    qint64 tutar = 0, indirim = 0, net = 0, vergi = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const double miktar = field(lines, r, "STOKHAR_MIKTAR");
        const qint64 t = kurus(field(lines, r, "STOKHAR_TLTUTAR"));
        // Priced as the basket prices: the list price less the account's 12,5 %, VAT 20 %.
        EXPECT_EQ(t, std::llround(miktar * kurus(field(lines, r, "STOKHAR_TLBIRIMFIYATI"))));
        EXPECT_EQ(field(lines, r, "STOKHAR_INDIRIM1"), 12.5);
        EXPECT_EQ(field(lines, r, "KDV"), 20.0);
        const qint64 i = kurus(field(lines, r, "STOKHAR_TOPLAMINDIRIM"));
        // The net amount is the quantity times the net unit price the line shows, and the
        // discount what the gross exceeds it by.
        const qint64 n = kurus(field(lines, r, "STOKHAR_NETTLTUTAR"));
        EXPECT_EQ(n, std::llround(miktar * kurus(field(lines, r, "STOKHAR_NETTLBIRIMFIYATI"))));
        // The discount is whatever the gross exceeds the net by, so gross minus discount always
        // equals net.
        EXPECT_EQ(i, t - n);
        EXPECT_EQ(text(lines, r, "STOKHAR_HAREKETTIPI2"), "Satış Faturası");
        EXPECT_EQ(text(lines, r, "SATICIADI"), "Mehmet Yıldırım");
        // Each line's barcode must name exactly one stock item.
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM stoklar WHERE barkod = '%1'")
                          .arg(text(lines, r, "BARKOD"))),
                  "1");
        tutar += t;
        indirim += i;
        // Since i is t − n, this adds n, the line's net amount.
        net += t - i;
        vergi += kurus(field(lines, r, "STOKHAR_TLVERGI"));
    }
    // Each footer total must be the kuruş sum of the lines; KDVDAHIL is net plus VAT.
    EXPECT_EQ(kurus(field(totals, 0, "TOPLAM")), tutar);
    EXPECT_EQ(kurus(field(totals, 0, "TOPLAMINDIRIM")), indirim);
    EXPECT_EQ(kurus(field(totals, 0, "MATRAH")), net);
    EXPECT_EQ(kurus(field(totals, 0, "KDVTUTAR")), vergi);
    EXPECT_EQ(kurus(field(totals, 0, "KDVDAHIL")), net + vergi);
    // The invoice's VAT-inclusive total must equal the debit of its ledger movement.
    EXPECT_EQ(QString::number(net + vergi),
              sql(QStringLiteral("SELECT borc_kr FROM cari_hareketler WHERE id = %1").arg(id)));
}

TEST_F(Ledger, ACollectionsRowsAddUpToItsMovementAndAnOverpaidAccountIsOwed) {
    connect(test::kRep2Workstation);  // representative 2 serves the overpaid account
    const MemTable& e = proxy->CariEkstreVer(kOverpaid);
    ASSERT_GT(e.rowCount(), 0);
    // The last row is the latest by date, so its balance is the account's closing one.
    const int last = e.rowCount() - 1;
    EXPECT_EQ(text(e, last, "TURADI"), "Tediye");
    // A negative balance together with "A" means the dealer is owed money.
    EXPECT_LT(field(e, last, "BAKIYE"), 0);
    EXPECT_EQ(text(e, last, "D"), "A");

    const int id = movement(kOverpaid, "tahsilat");
    MemTable tah;
    tah.copyFrom(proxy->Tahsilat(id));
    // These are Turkish, mixed-case names, unlike the statement's columns.
    EXPECT_EQ(columns(tah), QStringList({"Tarih", "Türü", "Cins", "EvrakNo", "Vade", "Tutar", "Kur",
                                         "KurTL", "Açıklama", "Döviz Tutar", "Ref", "Saat"}));
    ASSERT_GT(tah.rowCount(), 0);
    qint64 sum = 0;
    for (int r = 0; r < tah.rowCount(); ++r) {
        EXPECT_EQ(text(tah, r, "Türü"), "Tahsilat");
        // No row falls due before its own date.
        EXPECT_GE(field(tah, r, "Vade"), field(tah, r, "Tarih"));
        sum += kurus(field(tah, r, "Tutar"));
    }
    // The rows' sum must equal the credit of the collection's movement.
    EXPECT_EQ(QString::number(sum),
              sql(QStringLiteral("SELECT alacak_kr FROM cari_hareketler WHERE id = %1").arg(id)));
    // An invoice is no collection, and a number that names nothing reads as no rows.
    EXPECT_EQ(proxy->Tahsilat(movement(kOverpaid, "fatura")).rowCount(), 0);
    // Unknown numbers give empty tables, not errors.
    EXPECT_EQ(proxy->Tahsilat(999999).rowCount(), 0);
    EXPECT_EQ(proxy->FaturaAltGetir(999999).rowCount(), 0);
    EXPECT_EQ(proxy->FaturaGetir(kOverpaid, 999999).rowCount(), 0);
}

TEST_F(Ledger, ADocumentOfAnotherAccountIsRefusedOrReadsAsNothing) {
    // The numbers are read from the database before signing in, since DEMO's session cannot see
    // them.
    const int others = movement(kOther, "fatura");
    const int othersCollection = movement(kOther, "tahsilat");
    connect(test::kDealerWorkstation);
    // True only for a RemoteError carrying 403; a success or any other status counts as not
    // refused.
    const auto refused = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const remote::RemoteError& e) {
            return e.httpStatus() == 403;
        }
        return false;
    };
    // Naming one's own account does not unlock another account's invoice.
    EXPECT_TRUE(refused([&] { proxy->FaturaGetir(kDealer, others); }));
    EXPECT_TRUE(refused([&] { proxy->FaturaAltGetir(others); }));
    EXPECT_TRUE(refused([&] { proxy->Tahsilat(othersCollection); }));
    EXPECT_TRUE(refused([&] { proxy->CariEkstreVer(kOther); }));

    // A representative of both accounts reads a document under its own account only.
    remote::ServerConnection rep;
    // A second connection, signed in as representative 1, who serves both accounts.
    rep.setHostName(server.host());
    rep.setPort(QString::number(server.port()));
    test::signIn(rep, test::kRep1Workstation);
    remote::TServerMethods1Client p(&rep);
    // Under the wrong account the invoice reads as no rows, not 403, because this caller may see
    // both accounts.
    EXPECT_EQ(p.FaturaGetir(kDealer, others).rowCount(), 0);
    EXPECT_GT(p.FaturaGetir(kOther, others).rowCount(), 0);
}

}  // namespace
