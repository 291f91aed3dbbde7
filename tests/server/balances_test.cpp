// Open balances (BakiyelerVer) and the three changes of them (BakiyeDuzenle, BakiyeDegistir,
// BakiyeFiyatDegistir) on the real server: what each change does to the line and its order,
// and that a refused change, or one for another account, changes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "OrderFixture.h"
#include "remote/RemoteError.h"
#include "support/Refusal.h"

using namespace kv;

namespace {

// Drives the balance calls through the fixture's proxy while signed in from a workstation, and
// checks them two ways: through the rows BakiyelerVer returns and through direct queries on the
// server's tables. Each test places orders with order() and finds line numbers with line(); most
// also deliver some with deliver(). The tests then call the sil, degistir and fiyat helpers, which
// send each line number as both the basket line and the order line. state() flattens every order
// line, every order status and the change count into one string, so a refused call can be checked
// against the string taken before it. The last test switches workstation partway through with
// signInAs to check what each kind of user may do.
constexpr int kAccount = 1003;  // served by TEMSILCI2, the representative who sets prices
constexpr int kOther = 1004;    // another account of TEMSILCI2

class Balances : public test::OrderFixture {
  protected:
    void SetUp() override {
        // The fixture's own setup runs first, then signInAs, so every test starts signed in from
        // the second representative's workstation.
        test::OrderFixture::SetUp();
        signInAs(test::kRep2Workstation);
    }
    QString barkod(int stokno) const {
        // Each change carries the item's barcode, and the server refuses one that does not match
        // the line's item, so tests read it from stoklar instead of fixing it in the code.
        return server.query(
            QStringLiteral("SELECT barkod FROM stoklar WHERE stokno = %1").arg(stokno));
    }
    // The three changes as the balances window sends them.
    qint32 sil(int carino, int stokno, int satir, double adet, double bakiye, const QString& b) {
        // The same line number goes in as both the basket line and the order line, since the
        // server refuses a pair that differs; bakiye is the balance the window showed, and a
        // delete must match it.
        return proxy->BakiyeDuzenle(login(carino), stokno, satir, satir, adet, bakiye, b);
    }
    qint32 degistir(int carino, int stokno, int satir, double yeni, const QString& b) {
        // The new balance fills both balance arguments.
        return proxy->BakiyeDegistir(login(carino), stokno, satir, satir, yeni, yeni, b);
    }
    qint32 fiyat(int carino, int satir, double miktar, const QString& b, double f, double ind) {
        // The stock number is sent as 0 and the quantity twice; f is the unit price and ind the
        // discount percent.
        return proxy->BakiyeFiyatDegistir(login(carino), 0, satir, satir, miktar, miktar, b, f,
                                          ind);
    }
    // Every order line, every order's status and the number of recorded changes.
    QString state() const {
        // Prices and amounts come back in hundredths, so a unit price of 90 reads 9000 and an
        // amount of 1 260 reads 126000; a line with no first price shows '-'.
        return server.query(QStringLiteral(
            "SELECT (SELECT group_concat(x, ' ') FROM (SELECT miktar || '/' || teslimedilen || "
            "'/' || bakiye || '/' || birimfiyat_kr || '/' || indirim1_onbinde || '/' || tutar_kr "
            "|| '/' || coalesce(ilkfiyat_kr, '-') AS x FROM siparis_satirlari ORDER BY sirano)), "
            "(SELECT group_concat(durum, ',') FROM (SELECT durum FROM siparisler ORDER BY "
            "sirano)), (SELECT count(*) FROM bakiye_degisiklikleri)"));
    }
};

}  // namespace

TEST_F(Balances, OnlyTheOpenLinesOfTheNamedAccount) {
    // Each entry is item, quantity, unit price and discount percent; the second order for kAccount
    // below is the newer one.
    order(kAccount, {{item[0], 3, 100, 10}, {item[1], 2, 50, 0}});
    order(kOther, {{item[0], 7, 10, 0}});
    order(kAccount, {{item[2], 4, 20, 0}});
    // Delivering both units closes item[1]'s line, and delivering 1 of 3 leaves item[0] with 2
    // open.
    ASSERT_EQ(deliver(line(kAccount, 0, item[1]), QStringLiteral("2")), 0);
    ASSERT_EQ(deliver(line(kAccount, 0, item[0]), QStringLiteral("1")), 0);

    const platform::MemTable& t = proxy->BakiyelerVer(kAccount);
    // The column count is pinned, so a column the server adds or drops shows up here.
    EXPECT_EQ(t.columnCount(), 57);
    // The newer order first; the delivered line is gone, the partly delivered one stays.
    EXPECT_EQ(rows(t, {"STOK_STOKNO", "MIKTAR", "TESLIMEDILEN", "KALAN", "BIRIMFIYAT", "ILKFIYAT"}),
              QStringLiteral("%1|4|0|4|20|20\n%2|3|1|2|100|100").arg(item[2]).arg(item[0]));
    // kOther's order appears only under kOther, and kAccount's lines do not appear there.
    EXPECT_EQ(rows(proxy->BakiyelerVer(kOther), {"MIKTAR"}), QStringLiteral("7"));
    // An account the representative does not serve.
    EXPECT_REFUSED(proxy->BakiyelerVer(1001), 403, "Bu cari hesap adına işlem yapma yetkiniz yok");
}

TEST_F(Balances, EachChangeAndWhatItDoesToTheLineAndTheOrder) {
    order(kAccount, {{item[0], 10, 100, 10}});
    const QString l = line(kAccount, 0, item[0]);
    const int satir = l.toInt();
    const QString b = barkod(item[0]);
    ASSERT_EQ(deliver(l, QStringLiteral("2")), 0);
    const auto satirim = [&] {
        return rows(proxy->BakiyelerVer(kAccount),
                    {"MIKTAR", "TESLIMEDILEN", "KALAN", "BIRIMFIYAT", "ILKFIYAT", "INDIRIMORANI1",
                     "TUTAR", "INDIRIMTUTAR", "NETBIRIMFIYAT", "NETTUTAR"});
    };
    // Before any change: 10 × 100 = 1000, 10 % off is 100, net unit 90 and net total 900;
    // delivering 2 leaves 8 open.
    EXPECT_EQ(satirim(), QStringLiteral("10|2|8|100|100|10|1000|100|90|900"));

    // A smaller balance keeps the order as it was ordered; a larger one than is undelivered
    // grows the ordered quantity to delivered + balance, and its amounts with it.
    EXPECT_EQ(degistir(kAccount, item[0], satir, 5, b), 1);
    EXPECT_EQ(satirim(), QStringLiteral("10|2|5|100|100|10|1000|100|90|900"));
    // 12 exceeds the 8 undelivered, so the quantity becomes 2 + 12 = 14: 1400 gross, 140 off, 1260
    // net.
    EXPECT_EQ(degistir(kAccount, item[0], satir, 12, b), 1);
    EXPECT_EQ(satirim(), QStringLiteral("14|2|12|100|100|10|1400|140|90|1260"));

    // A price change reprices the whole line; the first price stays what was ordered.
    EXPECT_EQ(fiyat(kAccount, satir, 14, b, 80, 5), 1);
    // 14 × 80 = 1120, 5 % of that is 56, giving a net unit of 76 and a net total of 1064; ILKFIYAT
    // keeps 100.
    EXPECT_EQ(satirim(), QStringLiteral("14|2|12|80|100|5|1120|56|76|1064"));
    EXPECT_EQ(fiyat(kAccount, satir, 14, b, 90, 0), 1);
    EXPECT_EQ(satirim(), QStringLiteral("14|2|12|90|100|0|1260|0|90|1260"));
    const platform::MemTable& t = proxy->BakiyelerVer(kAccount);
    // The demo items' 20 %: 1 260,00 × 20 % = 252,00.
    EXPECT_EQ(t.toDouble(0, t.columnIndex(u"KDV")), 20.0);
    // The tax is taken on the net total of 1260.
    EXPECT_EQ(t.toDouble(0, t.columnIndex(u"VERGITUTARI")), 252.0);

    // A delete needs the balance the window showed; then the line is closed and the order,
    // of which something went out, is delivered.
    EXPECT_REFUSED(sil(kAccount, item[0], satir, 14, 11, b), 500,
                   "Satırın bakiyesi bu arada değişti (şimdi 12,00)");
    // 12 is the balance left by the last quantity change.
    EXPECT_EQ(sil(kAccount, item[0], satir, 14, 12, b), 1);
    EXPECT_EQ(proxy->BakiyelerVer(kAccount).rowCount(), 0);
    // The balance drops to 0 while the ordered 14 and the delivered 2 stay; five rows were logged,
    // one for each accepted change.
    EXPECT_EQ(state(), QStringLiteral("14.0/2.0/0.0/9000/0/126000/10000|Teslim Edildi|5"));
    // Each change is logged with its kind and the user's row number, in the order the changes were
    // made.
    EXPECT_EQ(server.query(QStringLiteral("SELECT group_concat(tur || ':' || kullanici) FROM "
                                          "(SELECT * FROM bakiye_degisiklikleri ORDER BY id)")),
              QStringLiteral("miktar:%1,miktar:%1,fiyat:%1,fiyat:%1,sil:%1")
                  .arg(server.query(
                      QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = 'TEMSILCI2'"))));

    // The delivered quantity is invoiced at the line's new price.
    QString evrak;
    // It starts at -1, so an admin call that never sets the code fails the assertion.
    int code = -1;
    // max(sirano) picks the newest order, the one placed by this test.
    server.admin({QStringLiteral("invoice-order"), QStringLiteral("--order"),
                  server.query(QStringLiteral("SELECT max(sirano) FROM siparisler"))},
                 &code);
    ASSERT_EQ(code, 0);
    // The invoiced quantity is the 2 delivered, at 90 in hundredths.
    EXPECT_EQ(server.query(QStringLiteral(
                               "SELECT miktar || '/' || birimfiyat_kr FROM fatura_satirlari WHERE "
                               "siparis_satirno = %1")
                               .arg(satir)),
              QStringLiteral("2.0/9000"));
}

TEST_F(Balances, TheLastOpenQuantityClosedBeforeAnythingWentOutCancelsTheOrder) {
    order(kAccount, {{item[0], 3, 100, 0}, {item[1], 1, 50, 0}});
    const QString b0 = barkod(item[0]), b1 = barkod(item[1]);
    // Closing one of two lines before any delivery leaves the order as received.
    EXPECT_EQ(sil(kAccount, item[0], line(kAccount, 0, item[0]).toInt(), 3, 3, b0), 1);
    EXPECT_EQ(server.query(QStringLiteral("SELECT durum FROM siparisler")),
              QStringLiteral("Alındı"));
    EXPECT_EQ(sil(kAccount, item[1], line(kAccount, 0, item[1]).toInt(), 1, 1, b1), 1);
    // The status history lists received, then cancelled, in id order.
    EXPECT_EQ(server.query(QStringLiteral(
                  "SELECT o.durum || ',' || (SELECT group_concat(durum) FROM (SELECT durum FROM "
                  "siparis_durumlari ORDER BY id)) FROM siparisler o")),
              QStringLiteral("İptal Edildi,Alındı,İptal Edildi"));
}

TEST_F(Balances, ARefusedChangeChangesNothing) {
    order(kAccount, {{item[0], 10, 100, 0}, {item[1], 2, 50, 0}});
    order(kOther, {{item[0], 4, 10, 0}});
    const int satir = line(kAccount, 0, item[0]).toInt();
    // This line is fully delivered below, so it gives a line with nothing open.
    const int teslim = line(kAccount, 0, item[1]).toInt();
    // This line belongs to kOther, which the same representative also serves.
    const int baska = line(kOther, 0, item[0]).toInt();
    ASSERT_EQ(deliver(QString::number(teslim), QStringLiteral("2")), 0);
    const QString b = barkod(item[0]);
    // The snapshot that every refused case must leave unchanged.
    const QString before = state();

    // Each case pairs a label for the trace with the expected HTTP status, a fragment of the
    // refusal message and the call that should be refused.
    struct Case {
        const char* what;
        int status;
        const char* reason;
        std::function<void()> call;
    };
    // The missing line and another account's line share one message; 99.995 is refused like 100
    // because it is stored rounded, and 0.001 falls below hundredths.
    const Case cases[] = {
        {"another barcode", 500, "Satırın bilgileri sunucudakiyle uyuşmuyor",
         [&] { degistir(kAccount, item[0], satir, 5, barkod(item[1])); }},
        {"another item", 500, "Satırın bilgileri sunucudakiyle uyuşmuyor",
         [&] { sil(kAccount, item[1], satir, 10, 10, b); }},
        {"basket and order line numbers differ", 500, "Satırın bilgileri sunucudakiyle uyuşmuyor",
         [&] { proxy->BakiyeDegistir(login(kAccount), item[0], satir + 1, satir, 5, 5, b); }},
        {"a line of another account the caller serves", 500,
         "numaralı sipariş satırı bu carinin değil",
         [&] { degistir(kAccount, item[0], baska, 2, b); }},
        {"no such line", 500, "999999 numaralı sipariş satırı bu carinin değil",
         [&] { degistir(kAccount, item[0], 999999, 2, b); }},
        {"a line with nothing open", 500, "Bu satırın açık bakiyesi kalmadı",
         [&] { degistir(kAccount, item[1], teslim, 1, barkod(item[1])); }},
        {"delete with a balance that is not the line's", 500,
         "Satırın bakiyesi bu arada değişti (şimdi 10,00)",
         [&] { sil(kAccount, item[0], satir, 10, 9, b); }},
        {"balance 0", 500, "Yeni bakiye 0,01 ile 100 000 arasında, en çok iki ondalıklı olmalı",
         [&] { degistir(kAccount, item[0], satir, 0, b); }},
        {"balance finer than hundredths", 500,
         "Yeni bakiye 0,01 ile 100 000 arasında, en çok iki ondalıklı olmalı",
         [&] { degistir(kAccount, item[0], satir, 0.001, b); }},
        {"negative balance", 500,
         "Yeni bakiye 0,01 ile 100 000 arasında, en çok iki ondalıklı olmalı",
         [&] { degistir(kAccount, item[0], satir, -1, b); }},
        {"too large a balance", 500,
         "Yeni bakiye 0,01 ile 100 000 arasında, en çok iki ondalıklı olmalı",
         [&] { degistir(kAccount, item[0], satir, 100001, b); }},
        {"price 0", 500,
         "Fiyat en az 0,01 TL ve ürünün fiyatının en çok on katı, indirim oranı 0 ile 100 arasında "
         "olmalı",
         [&] { fiyat(kAccount, satir, 10, b, 0, 0); }},
        {"discount 100", 500,
         "Fiyat en az 0,01 TL ve ürünün fiyatının en çok on katı, indirim oranı 0 ile 100 arasında "
         "olmalı",
         [&] { fiyat(kAccount, satir, 10, b, 100, 100); }},
        {"discount 99,995 (stored as 100)", 500,
         "Fiyat en az 0,01 TL ve ürünün fiyatının en çok on katı, indirim oranı 0 ile 100 arasında "
         "olmalı",
         [&] { fiyat(kAccount, satir, 10, b, 100, 99.995); }},
        {"negative discount", 500,
         "Fiyat en az 0,01 TL ve ürünün fiyatının en çok on katı, indirim oranı 0 ile 100 arasında "
         "olmalı",
         [&] { fiyat(kAccount, satir, 10, b, 100, -1); }},
        {"a price far above the item's", 500,
         "Fiyat en az 0,01 TL ve ürünün fiyatının en çok on katı, indirim oranı 0 ile 100 arasında "
         "olmalı",
         [&] { fiyat(kAccount, satir, 10, b, 1e7, 0); }},
        {"an account the caller does not serve", 403,
         "Bu cari hesap adına işlem yapma yetkiniz yok",
         [&] { degistir(1001, item[0], satir, 5, b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the status and the message are checked, and the call's return value is ignored.
        EXPECT_REFUSED(c.call(), c.status, c.reason);
        // Each case is compared with the first snapshot, so a partial write by any earlier case
        // would also fail every later one.
        EXPECT_EQ(state(), before);
    }

    // A representative of kind 1 may change a balance but not a price.
    signInAs(test::kRep1Workstation);
    // Account 1001 is served by the kind 1 representative now signed in.
    order(1001, {{item[0], 5, 100, 0}});
    const int rep1 = line(1001, 0, item[0]).toInt();
    // A call that returns instead of throwing counts as a failure.
    try {
        fiyat(1001, rep1, 5, b, 90, 0);
        ADD_FAILURE() << "a kind 1 representative changed a price";
    } catch (const remote::RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), 403);
        EXPECT_EQ(e.message(), QStringLiteral("Fiyat değiştirme yetkiniz yok"));
    }
    // The balance change succeeds for the same representative and leaves 3 open, the balance the
    // dealer's delete below must match.
    EXPECT_EQ(degistir(1001, item[0], rep1, 3, b), 1);

    // A dealer changes its own balances only: another account's line is refused even when
    // the login record names the dealer's own account.
    signInAs(test::kDealerWorkstation);
    // A fresh snapshot, since the lines above changed the state.
    const QString once = state();
    try {
        // satir is kAccount's line, sent under 1001's login.
        degistir(1001, item[0], satir, 5, b);
        ADD_FAILURE() << "a dealer changed another account's balance";
    } catch (const remote::RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), 403);
    }
    EXPECT_EQ(state(), once);
    // The dealer's delete of 1001's own line succeeds; 3 is the balance the kind 1 representative
    // set above.
    EXPECT_EQ(sil(1001, item[0], rep1, 5, 3, b), 1);
}
