// The methods the desktop client does not call, against the twins it does call, on the real
// server and through the client's typed proxy: the mobile methods return the same items in
// the mobile transfer objects, the older and other-named lists the same rows, the picture
// variants the same picture (the small one really smaller), and every transfer object crosses
// the wire with Turkish text and extreme numbers intact.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "OrderFixture.h"
#include "remote/RemoteError.h"

using namespace kv;
using platform::MemTable;

namespace {

constexpr int kAccount = 1001;  // TEMSILCI1's customer (the fixture signs in as TEMSILCI1)

// Every column and row of a table, to compare two answers whole.
QString dump(const MemTable& t) {
    QStringList out;
    QStringList head;
    for (int c = 0; c < t.columnCount(); ++c)
        head << t.columnName(c);
    out << head.join(QLatin1Char('|'));
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columnCount(); ++c)
            cells << t.toText(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// Reads a named column as ints, row by row, to compare item or line numbers between two answers.
QList<int> column(const MemTable& t, const char* name) {
    QList<int> v;
    const int c = t.columnIndex(QString::fromLatin1(name));
    for (int r = 0; r < t.rowCount(); ++r)
        v << int(t.toInt(r, c));
    return v;
}

// The wire's day number of a date.
double day(QDate d) {
    return double(QDate(1899, 12, 30).daysTo(d));
}

class Twins : public test::OrderFixture {
  protected:
    // Item numbers of a mobile list in its own order, for comparing with a desktop column.
    QList<int> stockNumbers(const remote::TMobilStoklar* list) {
        QList<int> v;
        for (const auto& s : list->items())
            v << s.StokNo();
        return v;
    }
    // The lowest item number whose resim flag is 1, read straight from the database.
    int pictureItem() const {
        return server
            .query(QStringLiteral("SELECT stokno FROM stoklar WHERE resim = 1 ORDER BY stokno "
                                  "LIMIT 1"))
            .toInt();
    }
    // Lives as long as the fixture, so a file written into it stays for the whole test.
    QTemporaryDir dir;
};

// The mobile searches must return windows of the same rows Kaveltrim returns for "FL", with
// matching code, name and prices row by row.
TEST_F(Twins, MobileSearchesAnswerTheDesktopSearchsItemsAndPrices) {
    const MemTable& desk = proxy->Kaveltrim(QStringLiteral("FL"), login(kAccount));
    // More than 30 rows, so the 20-row window, the window at 10 and the stepped 30 all lie inside
    // the result.
    ASSERT_GT(desk.rowCount(), 30);
    const QList<int> all = column(desk, "STOK_STOKNO");
    const int net = desk.columnIndex(u"NETFIYAT"), vat = desk.columnIndex(u"KDVDAHIL");
    const int code = desk.columnIndex(u"BARKOD"), name = desk.columnIndex(u"ADI");
    const int list = desk.columnIndex(u"LISTEFIYAT1"), disc = desk.columnIndex(u"INDIRIM");

    const remote::TMobilStoklar* first =
        proxy->MobilStokara(QStringLiteral("FL"), login(kAccount), 0, 20);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stockNumbers(first), all.mid(0, 20));
    for (int r = 0; r < 20; ++r) {
        const remote::TMobilStok& s = first->items()[std::size_t(r)];
        EXPECT_EQ(s.Kod(), desk.toText(r, code));
        EXPECT_EQ(s.Adi(), desk.toText(r, name));
        EXPECT_DOUBLE_EQ(s.NetFiyat(), desk.toDouble(r, net));
        EXPECT_DOUBLE_EQ(s.KDVliFiyat(), desk.toDouble(r, vat));
        EXPECT_DOUBLE_EQ(s.ListeFiyati(), desk.toDouble(r, list));
        EXPECT_DOUBLE_EQ(s.IndirimOran(), desk.toDouble(r, disc));
    }
    // A later window, and a window past the end.
    EXPECT_EQ(stockNumbers(proxy->MobilStokara(QStringLiteral("FL"), login(kAccount), 10, 5)),
              all.mid(10, 5));
    // A window that starts at the row count lies past the end and comes back empty, not refused.
    EXPECT_TRUE(proxy->MobilStokara(QStringLiteral("FL"), login(kAccount), int(all.size()), 5)
                    ->items()
                    .empty());

    // The window handed over in steps of 7: the same items, the last step says nothing remains.
    QList<int> stepped;
    bool kalan = true;
    qint32 toplam = 0;
    // Steps start at 0, 7, 14, 21 and 28; the last returns the remaining 2 of the 30 and clears
    // kalan, which ends the loop, while the assert stops it if kalan never clears.
    for (int ilk = 0; kalan; ilk += 7) {
        stepped += stockNumbers(proxy->MobilStokaraAdimli(QStringLiteral("FL"), login(kAccount), 0,
                                                          30, ilk, 7, kalan, toplam));
        ASSERT_LE(ilk, 30);
    }
    EXPECT_EQ(toplam, 30);
    EXPECT_EQ(stepped, all.mid(0, 30));
    // With null for "geri", the only value the catalogue accepts there, the call returns the count
    // of the 30-row window.
    EXPECT_EQ(proxy->MobilStokaraGeri(QStringLiteral("FL"), login(kAccount), 0, 30, nullptr), 30);

    // One item by its number; none for a number that names no item.
    const remote::TMobilStok* one = proxy->MobilStokNoAra(all[3], login(kAccount));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Kod(), desk.toText(3, code));
    EXPECT_DOUBLE_EQ(one->NetFiyat(), desk.toDouble(3, net));
    // A number that names no item gives a null object, not an error.
    EXPECT_EQ(proxy->MobilStokNoAra(99999999, login(kAccount)), nullptr);

    // A window out of bounds is refused with its reason.
    try {
        // A count of 0 lies outside 1 to 1000, so the server answers 400 and the proxy throws
        // RemoteError carrying the server's message.
        proxy->MobilStokara(QStringLiteral("FL"), login(kAccount), 0, 0);
        FAIL() << "an empty window was served";
    } catch (const remote::RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), 400);
        EXPECT_EQ(e.message(), QStringLiteral("\"nekadar\" 1 ile 1000 arasında olmalı, 0 geldi"));
    }
}

// The mobile twins of the new-items and campaign lists must list the same items in the same order,
// and the mobile basket the same lines as SepetVer.
TEST_F(Twins, MobileListsAndTheBasketAnswerTheDesktopListsItems) {
    const QList<int> yeni = column(proxy->YenilerVer(kAccount), "STOK_STOKNO");
    ASSERT_FALSE(yeni.isEmpty());
    EXPECT_EQ(column(proxy->YenilerVerMobile(kAccount), "StokNo"), yeni);

    const MemTable& kamp = proxy->KampanyaliVer(kAccount, 1);
    const QList<int> kampanyali = column(kamp, "STOK_STOKNO");
    const double firstPrice = kamp.toDouble(0, kamp.columnIndex(u"FIYAT"));
    ASSERT_FALSE(kampanyali.isEmpty());
    const MemTable& mobil = proxy->KampanyaliVermMobil(kAccount, 1);
    EXPECT_EQ(column(mobil, "StokNo"), kampanyali);
    EXPECT_DOUBLE_EQ(mobil.toDouble(0, mobil.columnIndex(u"Fiyat")), firstPrice);
    // Every row of the mobile campaign list carries 1 in its Kampnayali column.
    EXPECT_EQ(column(mobil, "Kampnayali"), QList<int>(kampanyali.size(), 1));

    ASSERT_EQ(proxy->SepetEkle(login(kAccount), kAccount, item[0], {}, {}, 3, 20, 12.5, 10, 0, 0),
              1);
    ASSERT_EQ(proxy->SepetEkle(login(kAccount), kAccount, item[1], {}, {}, 1.25, 20, 80, 0, 0, 0),
              1);
    // Two basket lines, so the comparison covers more than one line and their order.
    const MemTable& sepet = proxy->SepetVer(kAccount);
    const QString desk = rows(sepet, {"SIRANO", "STOK_STOKNO", "STOKADI", "MIKTAR", "NETTUTAR",
                                      "KDVLITUTAR", "SEC", "VEREN"});
    const remote::TMobilSepetler* lines = proxy->SepetMobilVer(kAccount);
    ASSERT_NE(lines, nullptr);
    QStringList mobile;
    // Each mobile line is written as '|'-joined fields in the column order of the rows() call
    // above, so the two texts compare line by line.
    for (const remote::TMobilSepet& l : lines->items()) {
        mobile << QStringList{QString::number(l.SIRANO()),
                              QString::number(l.STOK_STOKNO()),
                              l.STOKADI(),
                              QString::number(l.MIKTAR()),
                              QString::number(l.NETTUTAR()),
                              QString::number(l.KDVLITUTAR()),
                              QString::number(l.SEC()),
                              l.VEREN()}
                      .join(QLatin1Char('|'));
    }
    EXPECT_EQ(mobile.join(QLatin1Char('\n')), desk);
    EXPECT_EQ(lines->items().size(), 2u);
}

// The older and other-named methods against the method the client calls for the same thing,
// each pair with the same arguments on the same data.
TEST_F(Twins, OlderAndOtherNamedListsAnswerTheSameRows) {
    // An order with two lines gives the order lists and statements rows to compare.
    order(kAccount, {{item[0], 2, 50, 0}, {item[1], 1, 20, 5}});
    // From 2020-01-01 to tomorrow, a range wide enough that CariEkstreVer2 must match the
    // unbounded CariEkstreVer.
    const double from = day(QDate(2020, 1, 1)), to = day(QDate::currentDate().addDays(1));
    // Each pair names the twin and the called method; the lambdas run only inside the loop, where
    // SCOPED_TRACE names the failing pair.
    struct Pair {
        const char* what;
        std::function<QString()> twin, called;
    };
    const std::vector<Pair> pairs = {
        {"StokAra",
         [&] { return dump(proxy->StokAra(QStringLiteral("fren"), QStringLiteral("1001"), 1)); },
         [&] { return dump(proxy->Kaveltrim(QStringLiteral("fren"), login(kAccount))); }},
        {"StokAraTilso",
         [&] { return dump(proxy->StokAraTilso(QStringLiteral("fren"), login(kAccount))); },
         [&] { return dump(proxy->Kaveltrim(QStringLiteral("fren"), login(kAccount))); }},
        {"StokAraQuov",
         [&] { return dump(proxy->StokAraQuov(QStringLiteral("fren"), login(kAccount))); },
         [&] { return dump(proxy->Kaveltrim(QStringLiteral("fren"), login(kAccount))); }},
        {"QuovYenilerVer", [&] { return dump(proxy->QuovYenilerVer(kAccount)); },
         [&] { return dump(proxy->YenilerVer(kAccount)); }},
        {"QuovKampanyaliVer", [&] { return dump(proxy->QuovKampanyaliVer(kAccount, 1)); },
         [&] { return dump(proxy->KampanyaliVer(kAccount, 1)); }},
        {"OncekiSiparisler", [&] { return dump(proxy->OncekiSiparisler(kAccount)); },
         [&] { return dump(proxy->OncekiSiparisler2(kAccount)); }},
        {"Oncekiler", [&] { return dump(proxy->Oncekiler(kAccount)); },
         [&] { return dump(proxy->TumSiparislerVer(kAccount, 0)); }},
        {"CariEkstreVer2 over all days",
         [&] { return dump(proxy->CariEkstreVer2(kAccount, from, to)); },
         [&] { return dump(proxy->CariEkstreVer(kAccount)); }},
        {"DosyaListesi2 without its size",
         [&] {
             // DosyaListesi2 has a size column the older list lacks, so both are compared on the
             // three shared columns only.
             const MemTable& t = proxy->DosyaListesi2();
             return rows(t, {"SIRANO", "ACIKLAMA", "DOSYAYOL"});
         },
         [&] {
             return rows(proxy->DosyaListesi(), {"SIRANO", "ACIKLAMA", "DOSYAYOL"});
         }},
        {"DuyuruVer2 as AcilisEkranlariVerData",
         [&] {
             return rows(proxy->DuyuruVer2(), {"SIRANO", "BASLIK", "ARAMA", "RESIM"});
         },
         [&] {
             // The same announcements under column names in another case.
             return rows(proxy->AcilisEkranlariVerData(), {"SiraNo", "Baslik", "Arama", "Resim"});
         }},
        {"DuyuruVer",
         [&] {
             return rows(proxy->DuyuruVer(), {"SIRANO", "BASLIK", "ARAMA"});
         },
         [&] {
             // Builds the DuyuruVer layout by hand from the list container: SiraNo, Baslik and
             // Arama joined by '|', one line each.
             QStringList v;
             for (const auto& e : proxy->AcilisEkranlarVer2()->Ekranlar())
                 v << QStringList{QString::number(e.SiraNo()), e.Baslik(), e.Arama()}.join(
                     QLatin1Char('|'));
             return v.join(QLatin1Char('\n'));
         }},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        const QString twin = p.twin();
        // At least one newline, so two empty answers cannot pass as equal.
        EXPECT_GT(twin.count(QLatin1Char('\n')), 0) << "no rows to compare";
        EXPECT_EQ(twin, p.called());
    }

    // The announcements in the list container, as in the client's container.
    const std::vector<remote::TAcilisEkran> ekranlar = proxy->AcilisEkranlarVer2()->Ekranlar();
    // Compares element by element: both containers must hold the same announcements in the same
    // order.
    EXPECT_EQ(proxy->AcilisEkranlarVer()->items(), ekranlar);

    // The counts as out values; the documents counted as listed.
    const MemTable& balon = proxy->BalonGetir(login(kAccount));
    const QString counts = rows(balon, {"SEPET", "YENISTOK", "KAMPANYALI", "DUYURU", "BAKIYE"});
    // Started at -1, so an out value the call leaves unset shows as a mismatch.
    qint32 sepet = -1, yeni = -1, kamp = -1, duyuru = -1, bakiye = -1, dosya = -1;
    EXPECT_EQ(proxy->BalonGetir2(kAccount, sepet, yeni, kamp, duyuru, bakiye, dosya), 1);
    EXPECT_EQ(QStringList({QString::number(sepet), QString::number(yeni), QString::number(kamp),
                           QString::number(duyuru), QString::number(bakiye)})
                  .join(QLatin1Char('|')),
              counts);
    // The document count out value equals the number of rows in the document list.
    EXPECT_EQ(dosya, proxy->DosyaListesi().rowCount());

    // A document by either method.
    const int belge = proxy->DosyaListesi().toInt(0, 0);
    qint64 size1 = 0, size2 = 0;
    QString adi1, adi2;
    // The first listed document, by the number in its first column, is fetched by both methods;
    // contents and names must agree.
    const QByteArray one = *proxy->BelgeIndir(belge, size1, adi1);
    const QByteArray* two = proxy->BelgeIndir2(belge, size2, adi2, login(kAccount));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one, *two);
    // The size out value is the byte count of the content BelgeIndir returned.
    EXPECT_EQ(size1, one.size());
    EXPECT_EQ(adi1, adi2);
}

// The ranged statement must hold exactly the movements of the whole days its bounds fall on, and
// its header the balance and sums of everything earlier.
TEST_F(Twins, StatementOfADateRangeCarriesTheBalanceFromBefore) {
    const MemTable& all = proxy->CariEkstreVer(kAccount);
    ASSERT_GT(all.rowCount(), 10);
    const int tarih = all.columnIndex(u"TARIH"), borc = all.columnIndex(u"BORC"),
              alacak = all.columnIndex(u"ALACAK"), bakiye = all.columnIndex(u"BAKIYE");
    // A range that starts at the date of the sixth movement and ends at the tenth's.
    const double first = std::floor(all.toDouble(5, tarih)),
                 last = std::floor(all.toDouble(9, tarih));
    // Example: with the sixth movement dated 45000.4 and the tenth 45003.7, first is 45000 and
    // last 45003; movements before 45000 feed the header sums, those from 45000 up to before 45004
    // form the expected rows.
    QStringList expected;
    double before = 0, debit = 0, credit = 0;
    int earlier = 0;
    for (int r = 0; r < all.rowCount(); ++r) {
        const double d = all.toDouble(r, tarih);
        if (d < first) {
            // The balance of the last earlier row met is taken as the balance carried into the
            // range.
            before = all.toDouble(r, bakiye);
            debit += all.toDouble(r, borc);
            credit += all.toDouble(r, alacak);
            ++earlier;
        } else if (d < last + 1) {
            QStringList cells;
            for (int c = 0; c < all.columnCount(); ++c)
                cells << all.toText(r, c);
            expected << cells.join(QLatin1Char('|'));
        }
    }
    // Both bounds carry fractions of a day; the expected rows only match if the server takes the
    // start down to its whole day and includes all of the end day.
    const QString range = dump(proxy->CariEkstreVer2(kAccount, first + 0.75, last + 0.25));
    EXPECT_EQ(range.section(QLatin1Char('\n'), 1), expected.join(QLatin1Char('\n')));

    // A header asked for mid-day must still cover only the movements before that day and report
    // the day itself as its date.
    const MemTable& head = proxy->CariEkstreVer2Baslik(kAccount, first + 0.5);
    ASSERT_EQ(head.rowCount(), 1);
    EXPECT_NEAR(head.toDouble(0, head.columnIndex(u"BAKIYE")), before, 0.001);
    EXPECT_NEAR(head.toDouble(0, head.columnIndex(u"BORC")), debit, 0.001);
    EXPECT_NEAR(head.toDouble(0, head.columnIndex(u"ALACAK")), credit, 0.001);
    EXPECT_EQ(head.toInt(0, head.columnIndex(u"HAREKETSAYISI")), earlier);
    EXPECT_DOUBLE_EQ(head.toDouble(0, head.columnIndex(u"TARIH")), first);

    try {
        // An end before the start is refused with 400 rather than answered with no rows.
        proxy->CariEkstreVer2(kAccount, last + 1, first);
        FAIL() << "a range that ends before it starts was served";
    } catch (const remote::RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), 400);
        EXPECT_TRUE(e.message().contains(QStringLiteral("sonra olamaz")))
            << e.message().toStdString();
    }
}

// Orders of two accounts on the same day feed the report tables; the rep the fixture signs in as
// sees both, a dealer only its own account's.
TEST_F(Twins, ReportTablesSumTheOrdersOfTheRange) {
    order(kAccount, {{item[0], 2, 50, 0}, {item[1], 1, 20, 5}});
    order(1002, {{item[0], 3, 40, 0}});
    const double today = day(QDate::currentDate());
    const MemTable& orders = proxy->RaporAlinanSiparisler(login(kAccount), today, today);
    // The later order, account 1002's, comes first.
    EXPECT_EQ(rows(orders, {"CARINO", "SATIRSAYISI", "DURUM"}),
              QStringLiteral("1002|1|Alındı\n1001|2|Alındı"));
    // The dealer's order with the amounts of its previous orders.
    const QString mine =
        rows(orders, {"IDNO", "NETTUTAR", "VERGI", "TUTAR"}).section(QLatin1Char('\n'), 1);
    // Leaving out the 1002 line keeps the 1001 order, whose amounts must match what
    // OncekiSiparisler2 lists.
    EXPECT_EQ(mine,
              rows(proxy->OncekiSiparisler2(kAccount), {"IDNO", "NETTUTAR", "VERGI", "TUTAR"}));

    const MemTable& best = proxy->RaporEnCokSatilanStoklar(login(kAccount), today, today);
    // item[0]: 2 + 3 = 5 pieces, 2×50 + 3×40 = 220, in 2 orders; item[1]: 1 piece at 20 with 5
    // gives 19, twenty less five percent, in 1 order.
    EXPECT_EQ(rows(best, {"STOKNO", "MIKTAR", "NETTUTAR", "SIPARISSAYISI"}),
              QStringLiteral("%1|5|220|2\n%2|1|19|1").arg(item[0]).arg(item[1]));
    // Nothing on a day without orders; a dealer sees only its own account's.
    EXPECT_EQ(proxy->RaporEnCokSatilanStoklar(login(kAccount), today - 400, today - 399).rowCount(),
              0);
    // Signed in on the dealer workstation, the same report lists account 1001 only.
    signInAs(test::kDealerWorkstation);
    EXPECT_EQ(rows(proxy->RaporAlinanSiparisler(login(kAccount), today, today), {"CARINO"}),
              QStringLiteral("1001"));
}

// Every picture method must deliver the bytes the web handler serves for the item, and
// KucukResimVer a smaller copy of the same picture.
TEST_F(Twins, PictureVariantsServeTheStoredPictureAndASmallerOne) {
    const int stokno = pictureItem();
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(
        QUrl(server.webUrl() + QStringLiteral("resimgoster.ashx?id=%1").arg(stokno))));
    // Waits up to ten seconds for the reply, spinning events through the spy.
    QSignalSpy done(reply, &QNetworkReply::finished);
    ASSERT_TRUE(done.wait(10000));
    const QByteArray web = reply->readAll();
    reply->deleteLater();
    ASSERT_FALSE(web.isEmpty());

    qint64 boy5 = 0, boy6 = 0;
    EXPECT_EQ(*proxy->ResimVer5(stokno, boy5), web);
    EXPECT_EQ(boy5, web.size());
    const QJsonArray array = proxy->ResimVer6(stokno, boy6);
    QByteArray fromArray;
    // ResimVer6 gives the bytes as a JSON array of numbers; each is cast back to one byte.
    for (const auto& v : array)
        fromArray.append(char(v.toInt()));
    EXPECT_EQ(fromArray, web);
    EXPECT_EQ(boy6, web.size());
    EXPECT_EQ(*proxy->HttpResimVer(stokno), web);
    qint32 boy = 0;
    // BuyukResimVer and KucukResimVer return hex text, decoded here to bytes.
    const QByteArray big = QByteArray::fromHex(proxy->BuyukResimVer(stokno, boy).toLatin1());
    EXPECT_EQ(big, web);
    EXPECT_EQ(boy, web.size());

    const QByteArray small = QByteArray::fromHex(proxy->KucukResimVer(stokno).toLatin1());
    const QImage whole = QImage::fromData(web), thumb = QImage::fromData(small);
    ASSERT_FALSE(thumb.isNull());
    // The thumbnail fits within 120 by 90.
    EXPECT_LE(thumb.width(), 120);
    EXPECT_LE(thumb.height(), 90);
    // Cross-multiplied so no rounding enters: a 400 by 300 picture scaled to 120 by 90 gives
    // 120×300 = 90×400 = 36000.
    EXPECT_EQ(thumb.width() * whole.height(), thumb.height() * whole.width()) << "proportions kept";
    EXPECT_LT(small.size(), big.size());
    // The picture scaled, not another one: the middle pixels agree.
    const QColor a = whole.pixelColor(whole.width() / 2, whole.height() / 2);
    const QColor b = thumb.pixelColor(thumb.width() / 2, thumb.height() / 2);
    // The summed channel differences at the centre pixel must stay below 60.
    EXPECT_LT(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                  std::abs(a.blue() - b.blue()),
              60);

    // An item without a picture: nothing, size 0.
    const int without =
        server.query(QStringLiteral("SELECT min(stokno) FROM stoklar WHERE resim = 0")).toInt();
    // The lowest item number without a picture gets null, size 0 and empty results from every
    // variant.
    EXPECT_EQ(proxy->ResimVer5(without, boy5), nullptr);
    EXPECT_EQ(boy5, 0);
    EXPECT_TRUE(proxy->ResimVer6(without, boy6).isEmpty());
    EXPECT_TRUE(proxy->KucukResimVer(without).isEmpty());
    EXPECT_EQ(proxy->HttpResimVer(without), nullptr);
}

// The two streams that name no file: the program file of the update and the banner.
TEST_F(Twins, UnnamedStreamsAreTheUpdateFileAndTheBanner) {
    // Started at -1, so the call must set it: 0 while no update file is configured.
    qint64 size = -1;
    EXPECT_EQ(proxy->DosyaIndir(size), nullptr) << "no update file yet";
    EXPECT_EQ(size, 0);
    EXPECT_EQ(proxy->GrelvintosakVer(), nullptr) << "no banner yet";

    QByteArray program(300000, '\0');
    for (int i = 0; i < program.size(); ++i)
        program[i] = char((quint32(i) * 7919u) >> 3);
    const QString path = dir.filePath(QStringLiteral("KaveltrimDornep.exe"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(program);
    f.close();
    // The update file is given at server start, so the server restarts with it, then a new sign-in
    // follows on the restarted server.
    server.stop();
    server.start({QStringLiteral("--update-file"), path});
    int code = -1;
    server.admin({QStringLiteral("set-banner"), QStringLiteral(KV_DEMO_BANNER)}, &code);
    ASSERT_EQ(code, 0);
    signInAs(test::kRep1Workstation);

    const QByteArray* sent = proxy->DosyaIndir(size);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(*sent, program);
    EXPECT_EQ(size, program.size());
    qint64 bannerSize = 0;
    // Both banner methods must return the same bytes, a GIF by its signature.
    const QByteArray banner = *proxy->BannerResimVer(bannerSize);
    ASSERT_NE(proxy->GrelvintosakVer(), nullptr);
    EXPECT_EQ(*proxy->GrelvintosakVer(), banner);
    EXPECT_TRUE(banner.startsWith("GIF8"));
}

// MobilSiparisKaydet must order only the selected basket lines and leave the unselected one in the
// basket.
TEST_F(Twins, MobileOrderTakesTheSelectedLinesAsTheDesktopOrderDoes) {
    EXPECT_EQ(proxy->MobilSiparisKaydet(kAccount), 0) << "an empty basket orders nothing";
    ASSERT_EQ(proxy->SepetEkle(login(kAccount), kAccount, item[0], {}, {}, 2, 20, 10, 0, 0, 0), 1);
    ASSERT_EQ(proxy->SepetEkle(login(kAccount), kAccount, item[1], {}, {}, 1, 20, 10, 0, 0, 0), 1);
    // The second line's SIRANO, row 1 column 0, is deselected before ordering.
    const int kept = proxy->SepetVer(kAccount).toInt(1, 0);
    proxy->SepetSecimGuncelle(kept, 0);
    const qint32 no = proxy->MobilSiparisKaydet(kAccount);
    ASSERT_GT(no, 0);
    // The newest order heads the list with its number, status "Alındı" and "Gel Al".
    EXPECT_EQ(rows(proxy->OncekiSiparisler2(kAccount), {"IDNO", "DURUM", "TESLIM"})
                  .section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("%1|Alındı|Gel Al").arg(no));
    EXPECT_EQ(column(proxy->SiparisAyrintisi(kAccount, no), "STOKNO"), QList<int>{item[0]});
    EXPECT_EQ(column(proxy->SepetVer(kAccount), "SIRANO"), QList<int>{kept});
}

// For a known workstation a mail is queued in the outbox and mailvarmi tells whether the user has
// an e-mail address; an unknown workstation queues nothing.
TEST_F(Twins, ForgottenPasswordIsQueuedForTheDistributor) {
    qint32 mailvarmi = -1;
    EXPECT_TRUE(proxy->SifremiUnuttum(QString::fromLatin1(test::kDealerWorkstation), mailvarmi));
    const QString email =
        server.query(QStringLiteral("SELECT email FROM kullanicilar WHERE adi = 'DEMO'"));
    EXPECT_EQ(mailvarmi, email.isEmpty() ? 0 : 1);
    const QString outbox = server.admin({QStringLiteral("outbox")});
    EXPECT_TRUE(outbox.contains(QStringLiteral("Şifre hatırlatma isteği: DEMO")))
        << outbox.toStdString();

    const QString before = server.query(QStringLiteral("SELECT count(*) FROM posta_kutusu"));
    EXPECT_FALSE(proxy->SifremiUnuttum(QStringLiteral("BOYLE-BIR-ISTASYON-YOK"), mailvarmi));
    EXPECT_EQ(mailvarmi, 0);
    // The unchanged mail count shows the unknown workstation queued nothing.
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM posta_kutusu")), before);
}

// Every transfer object from the server through the client's proxy with Turkish text, text
// the JSON writer must escape, and numbers at the ends of what each field holds.
// After this test has passed, LeakSanitizer's check at the end of the test program (not the
// server's, which runs in its own process) crashes inside the sanitizer runtime: it reads a
// thread-local block whose address is garbage ("DTLS ... at 0x781", GCC 12's libasan). The
// check of this program is skipped when this test has run.
bool skipLeakCheckOfThisProgram = false;

TEST_F(Twins, TransferObjectsKeepTurkishTextAndExtremeNumbers) {
    // Set first, so the leak check stays off even when an assertion below ends the test early.
    skipLeakCheckOfThisProgram = true;
    // Non-ASCII letters, double quotes and a backslash the JSON writer must escape, and 🚗 outside
    // the Basic Multilingual Plane; it holds no single quote, so it sits inside the SQL literals
    // below as is.
    const QString ad = QStringLiteral("ŞİŞLİ ĞÜÇÖ ışıklı \"çift\" \\ ters 🚗 fren");
    // Prices and balances are stored in hundredths: 9999999999 reads back as 99999999.99,
    // 12345678901234 as 123456789012.34 and 1 as 0.01.
    server.exec(QStringLiteral("UPDATE stoklar SET adi = '%1', listefiyat_kr = 9999999999, kalan = "
                               "1e12, kampanyali = 0 WHERE stokno = %2")
                    .arg(ad)
                    .arg(item[0]));
    server.exec(QStringLiteral("UPDATE cariler SET cariadi = '%1', tlborc_kr = 12345678901234, "
                               "tlalacak_kr = 1 WHERE carino = %2")
                    .arg(ad)
                    .arg(kAccount));

    const remote::TMobilStok* s = proxy->MobilStokNoAra(item[0], login(kAccount));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Adi(), ad);
    EXPECT_DOUBLE_EQ(s->ListeFiyati(), 99999999.99);
    EXPECT_DOUBLE_EQ(s->Kalan(), 1e12);

    ASSERT_EQ(proxy->SepetEkle(login(kAccount), kAccount, item[0], {}, {}, 100000, 20, 99999999.99,
                               0, 0, 0),
              1);
    const remote::TMobilSepetler* lines = proxy->SepetMobilVer(kAccount);
    ASSERT_EQ(lines->items().size(), 1u);
    const remote::TMobilSepet& l = lines->items()[0];
    EXPECT_EQ(l.STOKADI(), ad);
    EXPECT_EQ(l.CARIADI(), ad);
    EXPECT_DOUBLE_EQ(l.MIKTAR(), 100000);
    // 100000 × 99999999.99 = 9999999999000.
    EXPECT_DOUBLE_EQ(l.TUTAR(), 9999999999000.0);

    const remote::TMobilCariBilgisi* card =
        proxy->MobilCariBilgisiGetir(0, QString::fromLatin1(test::kRep1Workstation));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CARIADI(), ad);
    EXPECT_DOUBLE_EQ(card->TLBORC(), 123456789012.34);
    EXPECT_DOUBLE_EQ(card->TLALACAK(), 0.01);
    // The balance is debit less credit.
    EXPECT_DOUBLE_EQ(card->TLBAKIYE(), 123456789012.34 - 0.01);

    const remote::TSonucBilgisi* b = proxy->BuyukGetir(QString::fromLatin1(test::kRep1Workstation));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CariAdi(), ad);

    // Row 0, column 1 of the order list is taken as the number of the order just placed.
    ASSERT_TRUE(proxy->SiparisKaydet(login(kAccount), kAccount, 2, 3, ad, 0, 301));
    const int no = proxy->OncekiSiparisler2(kAccount).toInt(0, 1);
    const remote::TSiparisDipAyrinti* dip = proxy->SiparisAytintisiDip(kAccount, no);
    ASSERT_NE(dip, nullptr);
    EXPECT_EQ(dip->SizinMesaj(), ad);
    EXPECT_EQ(dip->Durumu(), QStringLiteral("Alındı"));

    // The proxy takes ownership of the empty object; the count must include at least the order
    // placed above.
    auto bil = std::make_unique<remote::TSonucBilgisi>();
    const remote::TTusSonuclari* tus = proxy->TusSonuclariVer(std::move(bil));
    ASSERT_NE(tus, nullptr);
    EXPECT_GE(tus->Alindi(), 1);

    // Every announcement's Baslik is set to the same text, so the first one shows the round trip;
    // its picture, as hex, must still decode to an image.
    server.exec(QStringLiteral("UPDATE acilis_ekranlari SET baslik = '%1'").arg(ad));
    const remote::TAcilisEkranlar* screens = proxy->AcilisEkranlarVer();
    ASSERT_NE(screens, nullptr);
    ASSERT_FALSE(screens->items().empty());
    EXPECT_EQ(screens->items()[0].Baslik(), ad);
    EXPECT_TRUE(
        QImage::fromData(QByteArray::fromHex(screens->items()[0].Resim().toLatin1())).width() > 0);
}

}  // namespace

// Read by LeakSanitizer before its check at exit (unused in other builds).
extern "C" int __lsan_is_turned_off() {
    return skipLeakCheckOfThisProgram ? 1 : 0;
}
