// The representatives' customer desk on the real server: the search over code, name, town and
// phone, whose customers a session sees, the balance against the statement, and the state
// lists and counters following real baskets and orders.
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <cmath>

#include "OrderFixture.h"
#include "remote/RemoteError.h"
#include "support/Refusal.h"

using namespace kv;
using platform::MemTable;

namespace {

// Collects the header in column order, so a test can compare the whole layout as one joined
// string.
QStringList columns(const MemTable& t) {
    QStringList c;
    for (int i = 0; i < t.columnCount(); ++i)
        c << t.columnName(i);
    return c;
}

// One column of every row, in the table's order.
QStringList column(const MemTable& t, const char* name) {
    // A missing column records a non-fatal failure and returns an empty list, because the c >= 0
    // test in the loop keeps index -1 from being read.
    const int c = t.columnIndex(QString::fromLatin1(name));
    EXPECT_GE(c, 0) << name;
    QStringList out;
    for (int r = 0; c >= 0 && r < t.rowCount(); ++r)
        out << t.toText(r, c);
    return out;
}

// Sorts a copy, so results compare the same whatever order the server returns rows in.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

// Every helper asks through the fixture's current session, so which customers and counters it sees
// depends on the last signInAs call.
class Customers : public test::OrderFixture {
  protected:
    // The login record names carino (1001 unless given) as the chosen customer, and the sorted
    // CARINO column lets a case's expected list ignore the server's name order.
    QStringList found(const QString& text, int carino = 1001) {
        return sorted(column(proxy->CariAra(login(carino), text), "CARINO"));
    }
    // List code n goes to CariSepetVer with 1001 as the chosen customer; codes outside 1 to 7
    // throw, as the last fixture test shows.
    QStringList inState(int n) {
        return sorted(column(proxy->CariSepetVer(login(1001), n), "CARINO"));
    }
    // The counters in the order Alindi, Onaylandi, Goruldu, ParcaliHazirlandi, Hazirlandi,
    // SevkEdildi, asked with a newly created login record as the desk asks.
    QString counters(
        std::unique_ptr<remote::TSonucBilgisi> record = std::make_unique<remote::TSonucBilgisi>()) {
        const remote::TTusSonuclari* t = proxy->TusSonuclariVer(std::move(record));
        EXPECT_NE(t, nullptr);
        // A null result has already been recorded as a failure, and the empty string then fails
        // any comparison that follows without dereferencing null.
        if (!t)
            return QString();
        // Space-joined, so a whole state compares with one literal such as "2 0 0 0 0 0".
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(t->Alindi())
            .arg(t->Onaylandi())
            .arg(t->Goruldu())
            .arg(t->ParcaliHazirlandi())
            .arg(t->Hazirlandi())
            .arg(t->SevkEdildi());
    }
    // The accounts of a representative, as the database has them.
    QStringList accountsOf(int saticino) const {
        // The query answers one carino per line, and sorting it makes it comparable with the
        // output of found and column.
        return sorted(
            server
                .query(
                    QStringLiteral("SELECT carino FROM cariler WHERE saticino = %1").arg(saticino))
                .split(QLatin1Char('\n')));
    }
    // Runs the server's set-order-status command for one order number and returns its exit code,
    // which stays -1 if admin never sets it.
    int setStatus(const QString& order, const char* durum) const {
        int code = -1;
        server.admin({QStringLiteral("set-order-status"), QStringLiteral("--order"), order,
                      QString::fromUtf8(durum)},
                     &code);
        return code;
    }
};

// Each case names the session's own account in the login record, so it tests only which customers
// the text matches: Turkish letters match their plain forms both ways, case is ignored, dots and
// spaces in codes and phones are ignored (120.01.001 and 12001001 both find 1001), and every word
// must match.
TEST_F(Customers, TheSearchFoldsTurkishLettersAndFindsEveryWordInCodeNameTownOrPhone) {
    struct Case {
        const char* workstation;
        const char* text;
        QStringList expected;
    };
    const QStringList none;
    const Case cases[] = {
        {test::kRep1Workstation, "ozturk", {"1001"}},
        {test::kRep1Workstation, "Öztürk", {"1001"}},
        {test::kRep1Workstation, "ÖZTÜRK OTO", {"1001"}},
        {test::kRep1Workstation, "şahin otomotiv", {"1002"}},
        {test::kRep1Workstation, "120.01.001", {"1001"}},
        {test::kRep1Workstation, "12001001", {"1001"}},
        {test::kRep1Workstation, "NILUFER", {"1002"}},
        {test::kRep1Workstation, "gaziantep şehitkamil", {"1007"}},
        {test::kRep1Workstation, "0224 443 90 10", {"1002"}},
        {test::kRep1Workstation, "4439010", {"1002"}},
        // Every word must be found, and only the representative's own customers are searched.
        {test::kRep1Workstation, "gaziantep nilüfer", none},
        {test::kRep1Workstation, "çağdaş", none},
        {test::kRep2Workstation, "CAGDAS fren", {"1003"}},
        {test::kRep2Workstation, "Öztürk", none},
        // A dealer finds its own account only.
        {test::kDealerWorkstation, "oto", {"1001"}},
        {test::kDealerWorkstation, "şahin", none},
    };
    // Compares pointers, which works because every case uses the same test:: constant for a
    // workstation, so a session is opened only when the workstation changes.
    const char* signedIn = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.workstation) + " " + c.text);
        if (signedIn != c.workstation) {
            signInAs(c.workstation);
            signedIn = c.workstation;
        }
        // The second representative's own account is 1003, and every other workstation in the
        // table uses 1001.
        const int own = c.workstation == test::kRep2Workstation ? 1003 : 1001;
        EXPECT_EQ(found(QString::fromUtf8(c.text), own), c.expected);
    }
}

TEST_F(Customers, AnEmptyTextListsTheSessionsCustomersByNameWithTheirCard) {
    const MemTable& t = proxy->CariAra(login(1001), QString());
    EXPECT_EQ(columns(t).join(QLatin1Char(',')),
              QStringLiteral(
                  "CARINO,CARIKOD,CARIADI,SATICISI,TLBAKIYE,DURUM,SEPET,ALINDI,ONAYLANDI,GORULDU,"
                  "HAZIRLANDI,PARCALIHAZIRLANDI,OZELKOD,KOD1,KOD2,KOD3,KOD4,KOD5,TEL1,TEL2,ILCE,"
                  "IL,GSM,YETKILI,INDIRIM,VADE,VADEKONTROLGUN,VADEKONTROLAY,VERGIDAIRESI,VERGINO,"
                  "ADRES1,ADRES2,ANAGRUP,ALTGRUP,FAX1,FAX2,EMAIL"));
    // An empty text gives exactly representative 1's accounts as stored, and the count check keeps
    // this from passing on a near-empty demo.
    const QStringList carinos = column(t, "CARINO");
    EXPECT_EQ(sorted(carinos), accountsOf(1));
    EXPECT_GT(carinos.size(), 10);
    // By name in Turkish alphabetical order (Ç after C, Ö after O, Ş after S, I before İ).
    const QStringList names = column(t, "CARIADI");
    QCollator turkish{QLocale(QLocale::Turkish, QLocale::Turkey)};
    // Adjacent names are compared with the Turkish collator, and equal neighbours are allowed.
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LE(turkish.compare(names[i - 1], names[i]), 0) << names[i - 1].toStdString();
    EXPECT_LT(turkish.compare(QStringLiteral("OTO"), QStringLiteral("ÖZTÜRK")), 0);

    // The card of one account, as stored.
    const int row = int(carinos.indexOf(QStringLiteral("1001")));
    ASSERT_GE(row, 0);
    QStringList card;
    // The fields are joined with '|' and compared with one query row. VADE must be the payment
    // term of 1001's latest invoice, KOD1 must be empty and VADEKONTROLGUN must be 0.
    for (const char* f :
         {"CARIKOD", "CARIADI", "SATICISI", "ADRES1", "ILCE", "IL", "TEL1", "VERGIDAIRESI",
          "VERGINO", "YETKILI", "ANAGRUP", "INDIRIM", "VADE", "KOD1", "VADEKONTROLGUN"})
        card << t.toText(row, t.columnIndex(QString::fromLatin1(f)));
    EXPECT_EQ(card.join(QLatin1Char('|')),
              server.query(QStringLiteral(
                  "SELECT c.carikod, c.cariadi, s.adi, c.adres1, c.ilce, c.sehir, c.tel1, "
                  "c.vergidairesi, c.vergino, c.yetkili, c.anagrup, c.iskonto, "
                  "(SELECT f.vade_gun FROM faturalar f JOIN cari_hareketler h ON h.id = "
                  "f.hareketid WHERE h.carino = 1001 AND h.tur = 'fatura' ORDER BY h.tarih DESC "
                  "LIMIT 1), '', 0 FROM cariler c JOIN saticilar s ON s.saticino = c.saticino "
                  "WHERE c.carino = 1001")));
    // Without this, the card comparison could pass with both the list and the subquery giving 0.
    EXPECT_NE(t.toText(row, t.columnIndex(u"VADE")), QStringLiteral("0"));

    // The login record names the customer chosen last; it neither widens nor narrows the list.
    EXPECT_EQ(sorted(column(proxy->CariAra(login(1002), QString()), "CARINO")), accountsOf(1));
    EXPECT_REFUSED(proxy->CariAra(login(1003), QString()), 403,
                   "Bu cari hesap adına işlem yapma yetkiniz yok");

    // Representative 2 sees its own accounts, and the dealer and the two other workstation kinds
    // each see exactly their one account, none with a basket yet.
    signInAs(test::kRep2Workstation);
    EXPECT_EQ(found(QString(), 1003), accountsOf(2));
    for (const auto& [workstation, own] :
         {std::pair{test::kDealerWorkstation, 1001}, std::pair{test::kKind3Workstation, 1002},
          std::pair{test::kKind4Workstation, 1004}}) {
        signInAs(workstation);
        EXPECT_EQ(found(QString(), own), QStringList{QString::number(own)}) << workstation;
        EXPECT_EQ(proxy->SepetSayisi(login(own)), 0);
    }
}

TEST_F(Customers, TheBalanceAndItsLetterAreTheStatementsLast) {
    signInAs(test::kRep2Workstation);
    const MemTable& list = proxy->CariAra(login(1003), QString());
    // Collects the number, TLBAKIYE and DURUM of every listed customer first, then asks each one's
    // statement.
    std::vector<std::tuple<int, double, QString>> balances;
    for (int r = 0; r < list.rowCount(); ++r) {
        balances.emplace_back(int(list.toInt(r, list.columnIndex(u"CARINO"))),
                              list.toDouble(r, list.columnIndex(u"TLBAKIYE")),
                              list.toText(r, list.columnIndex(u"DURUM")));
    }
    ASSERT_FALSE(balances.empty());
    QSet<QString> letters;
    for (const auto& [carino, bakiye, durum] : balances) {
        SCOPED_TRACE(carino);
        const MemTable& s = proxy->CariEkstreVer(carino);
        ASSERT_GT(s.rowCount(), 0);
        const int last = s.rowCount() - 1;
        // Compared in whole cents so float noise cannot fail it. A last BAKIYE of -1250.50 must
        // appear in the list as 1250.50, and both become 125050; the side is carried by the letter
        // instead.
        EXPECT_EQ(std::llround(bakiye * 100),
                  std::llround(std::abs(s.toDouble(last, s.columnIndex(u"BAKIYE"))) * 100));
        // The list's letter must be the D column of the statement's last row.
        EXPECT_EQ(durum, s.toText(last, s.columnIndex(u"D")));
        letters << durum;
    }
    // Both kinds occur among these customers (1003 paid more than it was invoiced).
    EXPECT_TRUE(letters.contains(QStringLiteral("A")));
    EXPECT_TRUE(letters.contains(QStringLiteral("B")));
}

TEST_F(Customers, StateListsAndCountersFollowBasketsAndOrders) {
    // The fixture starts with no baskets and no orders, so every counter is 0 and all seven lists
    // are empty.
    EXPECT_EQ(counters(), QStringLiteral("0 0 0 0 0 0"));
    EXPECT_EQ(proxy->SepetSayisi(login(1001)), 0);
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(inState(n), QStringList()) << n;

    // Two lines in one basket: one customer with a filled basket.
    ASSERT_EQ(
        proxy->SepetEkle(login(1002), 1002, item[0], QString(), QString(), 1, 20, 10, 0, 0, 0), 1);
    ASSERT_EQ(
        proxy->SepetEkle(login(1002), 1002, item[1], QString(), QString(), 2, 20, 10, 0, 0, 0), 1);
    // SepetSayisi counts customers with a filled basket, not lines: two lines give 1, while list
    // 1's SEPET column shows the 2 lines.
    EXPECT_EQ(proxy->SepetSayisi(login(1001)), 1);
    EXPECT_EQ(inState(1), QStringList{QStringLiteral("1002")});
    EXPECT_EQ(column(proxy->CariSepetVer(login(1001), 1), "SEPET"), QStringList{"2"});

    // Two orders of 1001; the basket of 1002 stays.
    order(1001, {{item[0], 1, 10, 0}});
    order(1001, {{item[1], 1, 10, 0}});
    EXPECT_EQ(counters(), QStringLiteral("2 0 0 0 0 0"));
    EXPECT_EQ(inState(2), QStringList{QStringLiteral("1001")});
    EXPECT_EQ(proxy->SepetSayisi(login(1001)), 1);
    // Only the lowest sirano is moved through the statuses, so the second order stays received and
    // keeps the first counter at 1 and 1001 in list 2 at every step.
    const QString first =
        server.query(QStringLiteral("SELECT min(sirano) FROM siparisler WHERE carino = 1001"));

    // The first order along its way: each status has its counter, list and column.
    struct Step {
        const char* durum;
        int list;
        const char* counters;
        const char* field;  // the list's column of that status, or none
    };
    // Teslim Edildi has list code 0, which matches no n from 2 to 7, so after it only list 2 holds
    // 1001 and only the first counter counts.
    const Step steps[] = {
        {"Onaylandı", 3, "1 1 0 0 0 0", "ONAYLANDI"},
        {"Görüldü", 4, "1 0 1 0 0 0", "GORULDU"},
        {"Parçalı Hazırlandı", 5, "1 0 0 1 0 0", "PARCALIHAZIRLANDI"},
        {"Hazırlandı", 6, "1 0 0 0 1 0", "HAZIRLANDI"},
        {"Sevk Edildi", 7, "1 0 0 0 0 1", nullptr},
        {"Teslim Edildi", 0, "1 0 0 0 0 0", nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.durum);
        ASSERT_EQ(setStatus(first, s.durum), 0);
        EXPECT_EQ(counters(), QString::fromLatin1(s.counters));
        for (int n = 2; n <= 7; ++n) {
            EXPECT_EQ(inState(n),
                      n == 2 || n == s.list ? QStringList{QStringLiteral("1001")} : QStringList())
                << n;
        }
        // Lists 3 to 6 must show 1 in both that status's column and ALINDI, for the one moved
        // order and the one still received; Sevk Edildi has no column to check.
        if (s.field) {
            const MemTable& t = proxy->CariSepetVer(login(1001), s.list);
            EXPECT_EQ(column(t, s.field), QStringList{"1"});
            EXPECT_EQ(column(t, "ALINDI"), QStringList{"1"});
        }
    }

    // Another representative's customer and its order count for that representative only.
    signInAs(test::kRep2Workstation);
    EXPECT_EQ(counters(), QStringLiteral("0 0 0 0 0 0"));
    order(1003, {{item[2], 1, 10, 0}});
    EXPECT_EQ(counters(), QStringLiteral("1 0 0 0 0 0"));
    // Ordering for 1003 leaves no basket behind.
    EXPECT_EQ(proxy->SepetSayisi(login(1003)), 0);
    signInAs(test::kRep1Workstation);
    EXPECT_EQ(counters(), QStringLiteral("1 0 0 0 0 0"));
    // The record the counters come with is not read: another representative's customer in it
    // is neither refused nor counted.
    EXPECT_EQ(counters(login(1003)), QStringLiteral("1 0 0 0 0 0"));
    // A dealer's counters are its own account's.
    signInAs(test::kDealerWorkstation);
    // Signed in as the dealer, the counts are those of account 1001, whose second order is still
    // received.
    EXPECT_EQ(counters(), QStringLiteral("1 0 0 0 0 0"));
    EXPECT_EQ(proxy->SepetSayisi(login(1001)), 0);
}

TEST_F(Customers, AListCodeOutOfRangeAndAnOverlongSearchAreRefused) {
    // Codes 0, 8 and -1 each fall outside 1 to 7 and must fail with 500 and a message naming the
    // code.
    for (const int n : {0, 8, -1}) {
        try {
            proxy->CariSepetVer(login(1001), n);
            ADD_FAILURE() << n;
        } catch (const remote::RemoteError& e) {
            EXPECT_EQ(e.httpStatus(), 500) << n;
            EXPECT_EQ(
                e.message(),
                QStringLiteral("Geçersiz cari listesi kodu: %1 (1 ile 7 arasında olmalı)").arg(n));
        }
    }
    // Exactly 100 characters is still accepted and finds nothing, while 101 is refused with 400.
    EXPECT_EQ(found(QString(100, QLatin1Char('x'))), QStringList());
    try {
        proxy->CariAra(login(1001), QString(101, QLatin1Char('x')));
        ADD_FAILURE();
    } catch (const remote::RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), 400);
        EXPECT_EQ(e.message(), QStringLiteral("Arama metni en çok 100 karakter olabilir, 101 "
                                              "karakter geldi"));
    }
}

}  // namespace

// The demo with its order history: each representative has orders in every status and filled
// baskets, and the counters are the sums of the list's columns.
class CustomersDemo : public ::testing::Test {
  protected:
    // Each test starts its own server, and the test below opens its own connections instead of
    // using a fixture proxy.
    void SetUp() override { server.start(); }
    test::TestServer server{2000, true};
};

TEST_F(CustomersDemo, EveryRepresentativeHasOrdersInEveryStatusAndTheCountersAddUp) {
    for (const auto& [workstation, own] :
         {std::pair{test::kRep1Workstation, 1001}, std::pair{test::kRep2Workstation, 1003}}) {
        SCOPED_TRACE(workstation);
        // Gives each representative a separate connection and proxy, signing the workstation in on
        // that connection.
        remote::ServerConnection conn;
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
        test::signIn(conn, workstation);
        remote::TServerMethods1Client proxy(&conn);
        // Builds a new record on each call because every proxy call takes its record as a
        // unique_ptr.
        const auto login = [own] {
            auto b = std::make_unique<remote::TSonucBilgisi>();
            b->setCARINO(own);
            return b;
        };
        const remote::TTusSonuclari* t =
            proxy.TusSonuclariVer(std::make_unique<remote::TSonucBilgisi>());
        ASSERT_NE(t, nullptr);
        // The first five counts follow the order of fields below, and SevkEdildi has no list
        // column, so it is only checked to be positive.
        const int counts[] = {t->Alindi(),     t->Onaylandi(), t->Goruldu(), t->ParcaliHazirlandi(),
                              t->Hazirlandi(), t->SevkEdildi()};
        const int baskets = proxy.SepetSayisi(login());
        EXPECT_GT(baskets, 0);
        // List 1 has one row per customer with a filled basket, so its row count must equal
        // SepetSayisi.
        EXPECT_EQ(proxy.CariSepetVer(login(), 1).rowCount(), baskets);

        const MemTable& all = proxy.CariAra(login(), QString());
        const char* fields[] = {"ALINDI", "ONAYLANDI", "GORULDU", "PARCALIHAZIRLANDI",
                                "HAZIRLANDI"};
        QList<QStringList> withOrders;
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            int sum = 0;
            QStringList accounts;
            const int c = all.columnIndex(QString::fromLatin1(fields[i]));
            for (int r = 0; r < all.rowCount(); ++r) {
                // Column 0 is read as the customer number, because CARINO leads the list's layout.
                sum += int(all.toInt(r, c));
                if (all.toInt(r, c) > 0)
                    accounts << all.toText(r, 0);
            }
            EXPECT_GT(counts[i], 0) << fields[i];
            EXPECT_EQ(sum, counts[i]) << fields[i];
            withOrders << accounts;
        }
        EXPECT_GT(counts[5], 0);
        // The state lists 2 to 6, in the order of the columns above, hold the accounts whose
        // column is above 0.
        for (int i = 0; i < int(withOrders.size()); ++i) {
            const MemTable& l = proxy.CariSepetVer(login(), 2 + i);
            EXPECT_EQ(sorted(column(l, "CARINO")), sorted(withOrders[i])) << 2 + i;
        }
        // List 7 has no column to sum against, so it is only required to be non-empty.
        EXPECT_GT(proxy.CariSepetVer(login(), 7).rowCount(), 0);
    }
}
