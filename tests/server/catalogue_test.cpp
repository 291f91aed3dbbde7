/*
 * Checks the catalogue calls through the client proxy against a running test server, comparing
 * each answer with what the server's own database holds. The fixture signs in as the dealer
 * workstation, builds a `TServerMethods1Client` over that connection and searches as account 1001.
 * `one` reads the database directly: columns are split on '|', rows on '\n'. The cases cover code
 * and name matching, list and net prices, the new and campaign lists, a search without a login
 * record, the picture handler and the conversion of an older database's amounts into whole kuruş
 * at its next start.
 */
#include <gtest/gtest.h>
#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cmath>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/TServerMethods1Client.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;

namespace {

class Catalogue : public test::ServerTest {
  protected:
    // The base setup runs first. Host and port are set on `conn` before `signIn` uses it, and the
    // proxy is built over that same connection, so every call below goes to this server.
    void SetUp() override {
        test::ServerTest::SetUp();
        conn.setHostName(server.host());
        conn.setPort(QString::number(server.port()));
        test::signIn(conn, test::kDealerWorkstation);
        proxy = std::make_unique<remote::TServerMethods1Client>(&conn);
    }
    // Searches as the dealer of account 1001 (discount 12.5 %).
    const platform::MemTable& search(const QString& text) {
        // Each search sends a fresh login record naming account 1001, handed over by ownership;
        // the discounts checked below are that account's.
        auto bilgi = std::make_unique<remote::TSonucBilgisi>();
        bilgi->setCARINO(1001);
        return proxy->Kaveltrim(text, std::move(bilgi));
    }
    // Gives one named column as text, row by row, so a test can compare whole columns or take the
    // first row's value.
    static QStringList column(const platform::MemTable& t, const char* name) {
        QStringList out;
        const int c = t.columnIndex(QString::fromLatin1(name));
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.toText(r, c);
        return out;
    }
    // Gives a query's result as one text, with columns joined by '|' and rows by '\n'; the tests
    // split it themselves.
    QString one(const QString& sql) { return server.query(sql); }

    remote::ServerConnection conn;
    std::unique_ptr<remote::TServerMethods1Client> proxy;
};

}  // namespace

TEST_F(Catalogue, CodesMatchWithoutBlanksDashesDotsAndSlashesExactFirst) {
    // An item and the way a counter clerk might type its codes.
    const QStringList item = one(QStringLiteral("SELECT stokno, barkod, oem1, ureticikodu FROM "
                                                "stoklar WHERE oem1 LIKE '% % %' LIMIT 1"))
                                 .split(QLatin1Char('|'));
    // Four parts means the query found a row. With no item having three blanks in its OEM code,
    // the split gives a single empty part and the test stops here.
    ASSERT_EQ(item.size(), 4);
    const QString stokno = item[0], barkod = item[1], oem = item[2], uretici = item[3];

    // Six spellings of the same item: the barcode as stored, without dashes, with slashes for
    // dashes, the OEM code, the OEM code without blanks in lower case, and the maker code with
    // dots for blanks. Each copy is edited, so the stored codes stay unchanged.
    for (const QString& typed : {barkod, QString(barkod).remove(QLatin1Char('-')),
                                 QString(barkod).replace(QLatin1Char('-'), QLatin1Char('/')), oem,
                                 QString(oem).remove(QLatin1Char(' ')).toLower(),
                                 QString(uretici).replace(QLatin1Char(' '), QLatin1Char('.'))}) {
        const auto& t = search(typed);
        ASSERT_GT(t.rowCount(), 0) << typed.toStdString();
        // The item must come first for every spelling, not merely appear, which is what "exact
        // first" requires.
        EXPECT_EQ(column(t, "STOK_STOKNO").first(), stokno) << typed.toStdString();
    }

    // A prefix finds every code that starts with it; exact matches precede them.
    const QString prefix = barkod.left(5);  // "XX-01"
    const auto& t = search(prefix);
    const QStringList codes = column(t, "BARKOD");
    ASSERT_GT(codes.size(), 1);
    // `c` is taken by value, so `remove` alters only the copy. Only the first ten codes are
    // checked, dashes removed on both sides before the prefix test.
    for (QString c : codes.mid(0, 10)) {
        EXPECT_TRUE(c.remove(QLatin1Char('-')).startsWith(QString(prefix).remove(QLatin1Char('-'))))
            << c.toStdString();
    }
}

TEST_F(Catalogue, NamesMatchByEveryWordWithTurkishLettersFolded) {
    const auto& t = search(QStringLiteral("AMORTISOR ARKA"));
    ASSERT_GT(t.rowCount(), 0);
    // Every row found by the unaccented words must carry the accented phrase in its name, so all
    // the words matched.
    for (const QString& name : column(t, "ADI")) {
        EXPECT_TRUE(name.contains(QStringLiteral("Amortisör arka"))) << name.toStdString();
    }
    // Typing the Turkish letter must give the same number of rows as typing its plain form.
    const auto& typedTurkish = search(QStringLiteral("amortisör ARKA"));
    EXPECT_EQ(typedTurkish.rowCount(), t.rowCount());
    // Short words count as whole words: "ön" keeps the rear pads out.
    const auto& front = search(QStringLiteral("FREN BALATASI ON"));
    ASSERT_GT(front.rowCount(), 0);
    for (const QString& name : column(front, "ADI")) {
        EXPECT_TRUE(name.contains(QStringLiteral("Fren balatası ön"))) << name.toStdString();
    }
    EXPECT_EQ(search(QStringLiteral("YOKBOYLEPARCA")).rowCount(), 0);
    // An empty result must still be an active table, so a caller can read its columns.
    EXPECT_TRUE(search(QStringLiteral("YOKBOYLEPARCA")).isActive())
        << "an empty result keeps its columns";
}

TEST_F(Catalogue, PricesAreConsistent) {
    const auto& t = search(QStringLiteral("FILTRE"));
    ASSERT_GT(t.rowCount(), 0);
    // Looks a column up by name for each use inside the row loop below.
    const auto col = [&](const char* n) { return t.columnIndex(QString::fromLatin1(n)); };
    // For every row: the list price equals FIYAT; a campaign item (K > 0) gets no account discount
    // and any other gets 12.5; K agrees with a positive campaign price; and a campaign item's net
    // price is its campaign price.
    for (int r = 0; r < t.rowCount(); ++r) {
        const double fiyat = t.toDouble(r, col("FIYAT"));
        const double kamp = t.toDouble(r, col("KAMPFIYAT"));
        const bool campaign = t.toInt(r, col("K")) > 0;
        EXPECT_EQ(t.toDouble(r, col("LISTEFIYAT1")), fiyat);
        EXPECT_EQ(t.toDouble(r, col("INDIRIM")), campaign ? 0.0 : 12.5);
        EXPECT_EQ(campaign, kamp > 0);
        if (campaign)
            EXPECT_EQ(t.toDouble(r, col("NETFIYAT")), kamp);
    }
    // Stored prices in kuruş, priced for the account's 12,5 %, by hand:
    struct Case {
        int stokno;
        const char* set;
        double net, kdvDahil;
    } cases[] = {
        // 786,06 − 98,2575→98,26 = 687,80; + 20 % 137,56 = 825,36
        {100001, "kampanyali = 0, listefiyat_kr = 78606, kdv = 20", 687.80, 825.36},
        // 100,02 − 12,5025→12,50 = 87,52; + 10 % 8,752→8,75 = 96,27
        {100002, "kampanyali = 0, listefiyat_kr = 10002, kdv = 10", 87.52, 96.27},
        // a campaign price without the account's discount: 49,99; + 18 % 8,9982→9,00 = 58,99
        {100003, "kampanyali = 1, kampfiyat_kr = 4999, listefiyat_kr = 6000, kdv = 18", 49.99,
         58.99},
    };
    // Writes the case's stored kuruş prices and VAT rate straight into the item, then finds it by
    // its barcode.
    for (const Case& c : cases) {
        server.exec(QStringLiteral("UPDATE stoklar SET %1 WHERE stokno = %2")
                        .arg(QLatin1String(c.set))
                        .arg(c.stokno));
        const QString barkod =
            one(QStringLiteral("SELECT barkod FROM stoklar WHERE stokno = %1").arg(c.stokno));
        // A barcode search can also return items whose codes start with it, so the row is picked
        // by its item number.
        const auto& u = search(barkod);
        const int no = u.columnIndex(u"STOK_STOKNO");
        // Stays -1 when the item is missing from the result, which the assertion below catches.
        int row = -1;
        for (int r = 0; r < u.rowCount(); ++r) {
            if (u.toInt(r, no) == c.stokno)
                row = r;
        }
        ASSERT_GE(row, 0) << c.stokno;
        EXPECT_EQ(u.toDouble(row, u.columnIndex(u"NETFIYAT")), c.net) << c.stokno;
        EXPECT_EQ(u.toDouble(row, u.columnIndex(u"KDVDAHIL")), c.kdvDahil) << c.stokno;
    }
}

TEST_F(Catalogue, NewAndCampaignLists) {
    // The new-items list must hold exactly as many rows as the database has items marked new, each
    // with its Y flag set.
    const auto& yeni = proxy->YenilerVer(1001);
    EXPECT_EQ(QString::number(yeni.rowCount()),
              one(QStringLiteral("SELECT count(*) FROM stoklar WHERE yeni = 1")));
    for (const QString& y : column(yeni, "Y"))
        EXPECT_EQ(y, QStringLiteral("1"));

    const auto& kamp = proxy->KampanyaliVer(1001, 0);
    ASSERT_GT(kamp.rowCount(), 0);
    const int fiyat = kamp.columnIndex(u"FIYAT"), eski = kamp.columnIndex(u"ESKIFIYAT"),
              maliyet = kamp.columnIndex(u"MALIYET");
    // A column index of -1 means the column is missing, so both are required before any row is
    // read.
    ASSERT_GE(eski, 0);
    ASSERT_GE(maliyet, 0);
    for (int r = 0; r < kamp.rowCount(); ++r) {
        // Each campaign price must be below its old price, and each cost text must end in one of
        // the three currency suffixes.
        EXPECT_LT(kamp.toDouble(r, fiyat), kamp.toDouble(r, eski));
        const QString m = kamp.toText(r, maliyet);
        EXPECT_TRUE(m.endsWith(QStringLiteral(" TL")) || m.endsWith(QStringLiteral(" $")) ||
                    m.endsWith(QStringLiteral(" €")))
            << m.toStdString();
    }
}

TEST_F(Catalogue, SearchWithoutALoginRecordIsRefused) {
    // Passing no login record must raise a remote error with status 500 and this message;
    // returning normally fails the test.
    try {
        proxy->Kaveltrim(QStringLiteral("FREN"), nullptr);
        FAIL();
    } catch (const remote::RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), 500);
        EXPECT_EQ(e.message(), QStringLiteral("Arama için giriş bilgisi gerekli"));
    }
}

TEST_F(Catalogue, PictureHandlerServesRealPicturesForItemsWithOne) {
    // The two lowest-numbered items with a picture, one per row of the query.
    const QStringList withPicture =
        one(QStringLiteral("SELECT stokno FROM stoklar WHERE resim = 1 ORDER BY stokno LIMIT 2"))
            .split(QLatin1Char('\n'));
    ASSERT_EQ(withPicture.size(), 2);
    const QString without =
        one(QStringLiteral("SELECT stokno FROM stoklar WHERE resim = 0 LIMIT 1"));
    QNetworkAccessManager nam;
    // Issues a GET and runs a local event loop until the reply is finished, so the lambda returns
    // a completed reply.
    const auto get = [&](const QString& id) {
        QNetworkReply* r = nam.get(
            QNetworkRequest(QUrl(server.webUrl() + QStringLiteral("resimgoster.ashx?id=") + id)));
        QEventLoop loop;
        QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // `deleteLater` only queues the deletion for a later pass of the event loop, so the reads
        // in the return statement still see the reply.
        r->deleteLater();
        return std::make_tuple(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                               r->header(QNetworkRequest::ContentTypeHeader).toString(),
                               r->readAll());
    };
    for (const QString& id : withPicture) {
        const auto [status, type, body] = get(id);
        EXPECT_EQ(status, 200);
        // The content type follows the item number: even numbers are served as JPEG, odd ones as
        // PNG.
        EXPECT_EQ(type, id.toLongLong() % 2 == 0 ? QStringLiteral("image/jpeg")
                                                 : QStringLiteral("image/png"));
        QImage img;
        EXPECT_TRUE(img.loadFromData(body)) << id.toStdString();
        EXPECT_EQ(img.size(), QSize(400, 300));
    }
    // An item without a picture and an id that is not a number both get 404.
    EXPECT_EQ(std::get<0>(get(without)), 404);
    EXPECT_EQ(std::get<0>(get(QStringLiteral("abc"))), 404);
}

// A database made before every amount was kept in whole kuruş: its next start converts the
// catalogue's prices, the cost texts and the accounts' debit and credit in place, and the wire
// still carries a cost price as its text.
TEST_F(Catalogue, AnOlderDatabasesPricesAndBalancesBecomeKurus) {
    // The server is stopped before its database is rewritten into the older layout.
    server.stop();
    // Restores the older layout: amounts in lira in REAL columns filled from the kuruş ones, cost
    // as free text, the kuruş columns and two tables dropped, and schema version 12. Cases cover a
    // comma decimal, a text with no number, a leading blank and a 14-digit balance.
    server.exec(QStringLiteral(R"sql(
ALTER TABLE stoklar ADD COLUMN listefiyat REAL NOT NULL DEFAULT 0;
ALTER TABLE stoklar ADD COLUMN kampfiyat REAL NOT NULL DEFAULT 0;
ALTER TABLE stoklar ADD COLUMN maliyet TEXT NOT NULL DEFAULT '';
ALTER TABLE cariler ADD COLUMN tlborc REAL NOT NULL DEFAULT 0;
ALTER TABLE cariler ADD COLUMN tlalacak REAL NOT NULL DEFAULT 0;
UPDATE stoklar SET listefiyat = listefiyat_kr / 100.0, kampfiyat = kampfiyat_kr / 100.0;
UPDATE stoklar SET kampanyali = 0, listefiyat = 786.06 WHERE stokno = 100001;
UPDATE stoklar SET kampanyali = 1, listefiyat = 60, kampfiyat = 49.99, maliyet = '12.50 $'
  WHERE stokno = 100002;
UPDATE stoklar SET kampanyali = 1, kampfiyat = 20.1, maliyet = '1250,5 €' WHERE stokno = 100003;
UPDATE stoklar SET kampanyali = 1, kampfiyat = 20.1, maliyet = 'Sorunuz' WHERE stokno = 100004;
UPDATE stoklar SET kampanyali = 1, kampfiyat = 20.1, maliyet = ' 310.00 TL' WHERE stokno = 100005;
UPDATE cariler SET tlborc = 123456789012.34, tlalacak = 0.01 WHERE carino = 1001;
ALTER TABLE stoklar DROP COLUMN listefiyat_kr;
ALTER TABLE stoklar DROP COLUMN kampfiyat_kr;
ALTER TABLE stoklar DROP COLUMN maliyet_kr;
ALTER TABLE stoklar DROP COLUMN maliyet_para;
ALTER TABLE cariler DROP COLUMN tlborc_kr;
ALTER TABLE cariler DROP COLUMN tlalacak_kr;
DROP TABLE cihaz_anahtarlari;
DROP TABLE siparis_anahtarlari;
PRAGMA user_version = 12;
)sql"));
    // The restart sees version 12 and converts in place.
    server.start();
    // Traced: 786.06 gives 78606; '12.50 $' gives 1250 and '$'; '1250,5 €' gives 125050; 'Sorunuz'
    // leaves no amount (shown as '-'); ' 310.00 TL' gives 31000; 20.1 gives 2010. The list prices
    // of 100003 to 100005 are not pinned, so the expected text reads them back.
    EXPECT_EQ(one(QStringLiteral("SELECT group_concat(stokno || ':' || listefiyat_kr || ':' || "
                                 "kampfiyat_kr || ':' || coalesce(maliyet_kr, '-') || ':' || "
                                 "maliyet_para, ' ') FROM stoklar WHERE stokno <= 100005")),
              QStringLiteral("100001:78606:0:-: 100002:6000:4999:1250:$ "
                             "100003:%1:2010:125050:€ 100004:%2:2010:-: 100005:%3:2010:31000:TL")
                  .arg(one(QStringLiteral("SELECT listefiyat_kr FROM stoklar WHERE stokno = "
                                          "100003")),
                       one(QStringLiteral("SELECT listefiyat_kr FROM stoklar WHERE stokno = "
                                          "100004")),
                       one(QStringLiteral("SELECT listefiyat_kr FROM stoklar WHERE stokno = "
                                          "100005"))));
    // 123456789012.34 lira becomes 12345678901234 kuruş without loss, and 0.01 becomes 1.
    EXPECT_EQ(one(QStringLiteral("SELECT tlborc_kr || '|' || tlalacak_kr FROM cariler WHERE "
                                 "carino = 1001")),
              QStringLiteral("12345678901234|1"));
    // The restart ended the earlier sign-in, so the connection signs in again before calling.
    test::signIn(conn, test::kDealerWorkstation);
    const auto& kamp = proxy->KampanyaliVer(1001, 0);
    QStringList costs;
    for (int r = 0; r < kamp.rowCount(); ++r) {
        const int stokno = kamp.toInt(r, kamp.columnIndex(u"STOK_STOKNO"));
        if (stokno >= 100002 && stokno <= 100005) {
            costs << QStringLiteral("%1=%2").arg(stokno).arg(
                kamp.toText(r, kamp.columnIndex(u"MALIYET")));
        }
    }
    // Sorting makes the comparison independent of the order of the campaign rows. Each kuruş cost
    // is written back as text with two decimals and its currency, and an item with no amount gets
    // an empty text.
    costs.sort();
    EXPECT_EQ(costs.join(QLatin1Char(' ')),
              QStringLiteral("100002=12.50 $ 100003=1250.50 € 100004= 100005=310.00 TL"));
}
