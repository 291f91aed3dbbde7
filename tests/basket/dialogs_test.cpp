// The amounts of the stock item window and of the two edit dialogs, without a server.
#include <gtest/gtest.h>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include "catalogue/Tstokayarinti.h"
#include "common/Tbakiyedegistir.h"
#include "common/Tfiyatdegistir.h"
#include "platform/MemTable.h"
#include "platform/widgets/AmountEdit.h"
#include "remote/TableJson.h"
#include "support/DialogWatcher.h"

using namespace kv;

namespace {

// Decodes the JSON text into a fresh MemTable and returns it, so the openers get rows with named,
// typed columns without a server.
platform::MemTable table(std::string json) {
    platform::MemTable t;
    remote::decodeTable(json, t);
    return t;
}

// Types into a box the way a user does, so that the key-release handlers run.
void retype(QWidget* box, const QString& text) {
    // Focus goes to the box first, as it would for a user typing into it.
    box->setFocus();
    // Only line edits are emptied here, by selecting everything and deleting it, so the typed text
    // replaces the old value; other boxes are not cleared by this helper.
    if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->selectAll();
        e->del();
    }
    QTest::keyClicks(box, text);
}

}  // namespace

TEST(StockItemWindow, AmountsFollowPriceDiscountAndQuantity) {
    struct Case {
        const char* price;
        const char* discount;
        double vat;
        const char* quantity;
        const char* net;
        const char* withVat;
        const char* total;
    } cases[] = {
        // 3 × 90,00 = 270,00; + 54,00
        {"100,00", "10", 20, "3", "90,00", "108,00", "324,00"},
        {"100,00", "0,0001", 20, "1", "100,00", "120,00", "120,00"},  // too small a discount
        // 1 234,56 − 154,32 = 1 080,24; 7 × 1 080,24 = 7 561,68; + 18 % 1 361,1024→1 361,10 =
        // 8 922,78 (7 × the VAT-inclusive 1 274,68 would say 8 922,76)
        {"1.234,56", "12,5", 18, "7", "1.080,24", "1.274,68", "8.922,78"},
        // 19,99 − 6,6627→6,66 = 13,33; 10 × 13,33 = 133,30; + 8 % 10,664→10,66 = 143,96
        {"19,99", "33,33", 8, "10", "13,33", "14,40", "143,96"},
    };
    // Each case gets its own window, so nothing typed in one case carries into the next.
    for (const Case& c : cases) {
        catalogue::Tstokayarinti w(nullptr);
        // Price and discount are writable only after this call; with false they are read-only.
        w.fiyatDegistirilebilir(true);
        w.kdvoran = money::Oran::yuzde(c.vat);
        w.show();
        retype(w.birimfiyat, QString::fromUtf8(c.price));
        retype(w.indoran, QString::fromUtf8(c.discount));
        // The quantity is a spin box, which the helper does not clear, so its text is selected
        // here and the typed digits replace it.
        w.adet->setFocus();
        w.adet->selectAll();
        QTest::keyClicks(w.adet, QString::fromUtf8(c.quantity));
        EXPECT_EQ(w.indtutar->text(), QString::fromUtf8(c.net)) << c.price << " " << c.discount;
        EXPECT_EQ(w.kdvdahiltutar->text(), QString::fromUtf8(c.withVat)) << c.price;
        EXPECT_EQ(w.geneltutar->text(), QString::fromUtf8(c.total)) << c.price;
    }
}

// Enter moves the focus between the price and discount boxes; only in the quantity box does it
// accept the window.
TEST(StockItemWindow, DealersChangeOnlyTheQuantityAndEnterMovesOrSends) {
    catalogue::Tstokayarinti w(nullptr);
    w.fiyatDegistirilebilir(false);
    EXPECT_TRUE(w.birimfiyat->isReadOnly());
    EXPECT_TRUE(w.indoran->isReadOnly());
    // Made writable again so that Enter can be tried in the price and discount boxes.
    w.fiyatDegistirilebilir(true);
    w.show();
    // The focus checks below need the window on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.birimfiyat->setFocus();
    QTest::keyClick(w.birimfiyat, Qt::Key_Return);
    EXPECT_TRUE(w.indoran->hasFocus());
    QTest::keyClick(w.indoran, Qt::Key_Return);
    EXPECT_TRUE(w.birimfiyat->hasFocus());
    // Two Enters in the price boxes only moved the focus, so the window is still open.
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(w.adet, Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
}

TEST(StockItemWindow, OpenersFillTheBoxesFromTheirRows) {
    const auto stok = table(
        R"({"columns":[{"name":"STOK_STOKNO","type":"int32"},{"name":"BARKOD","type":"text"},
        {"name":"ADI","type":"text"},{"name":"KDV","type":"double"},{"name":"FIYAT","type":"double"},
        {"name":"INDIRIM","type":"double"},{"name":"NETFIYAT","type":"double"},
        {"name":"KDVDAHIL","type":"double"},{"name":"K","type":"int32"},{"name":"MALIYET","type":"text"}],
        "rows":[[7,"KV-1","Fren balatası ön",20,100,12.5,87.5,105,0,"12.50 $"],
                [8,"KV-2","Yağ filtresi",20,50,0,40,48,1,"Sorunuz TL"]]})");
    {
        catalogue::Tstokayarinti w(nullptr);
        // Row 0 gives the number 7, the barcode, and its INDIRIM of 12.5 both as a label and as
        // the box's two-decimal text.
        w.stokListesindenDoldur(stok, 0);
        EXPECT_EQ(w.stokno, 7);
        EXPECT_EQ(w.barkod->text(), QStringLiteral("KV-1"));
        EXPECT_EQ(w.indirimoran->text(), QStringLiteral("İndirim:  % 12,5"));
        EXPECT_EQ(w.indoran->text(), QStringLiteral("12,50"));
        w.show();  // the first total is the line's: 87,50 net + 17,50 VAT
        EXPECT_EQ(w.geneltutar->text(), QStringLiteral("105,00"));
    }
    {
        catalogue::Tstokayarinti w(nullptr);
        // Row 1 has K 1 and an INDIRIM of 0; the label shows "Kampanyalı" instead of a rate.
        w.stokListesindenDoldur(stok, 1);
        EXPECT_EQ(w.indirimoran->text(), QStringLiteral("Kampanyalı"));
        EXPECT_EQ(w.indoran->text(), QStringLiteral("0,00"));
    }
    {
        // New items: the VAT-inclusive box from the net price, a campaign item keeps its rate.
        catalogue::Tstokayarinti w(nullptr);
        // Row 0's 87.5 net with 20 % VAT is 105,00, which equals its KDVDAHIL column.
        w.yenilerdenDoldur(stok, 0);
        EXPECT_EQ(w.kdvdahiltutar->text(), QStringLiteral("105,00"));
        EXPECT_EQ(w.indirimoran->text(), QStringLiteral("İndirim:  % 12,5"));
        // The same window is filled again from row 1; the new row's values replace row 0's,
        // including the discount label.
        w.yenilerdenDoldur(stok, 1);
        EXPECT_EQ(w.kdvdahiltutar->text(), QStringLiteral("48,00"));
        EXPECT_EQ(w.indirimoran->text(), QStringLiteral("Kampanyalı"));
        EXPECT_EQ(w.indoran->text(), QStringLiteral("0,00"));
    }
    {
        // A BDM account's campaign line is priced from the cost: 12.50 $ at 30 without VAT.
        catalogue::Tstokayarinti w(nullptr);
        // The VAT-inclusive 381,36 is the 317,80 price plus the row's 20 % VAT (317,80 × 1,20).
        w.kampanyalidanDoldur(stok, 0, true, 30.0, 35.0);
        EXPECT_EQ(w.birimfiyat->text(), QStringLiteral("317,80"));
        EXPECT_EQ(w.kdvdahiltutar->text(), QStringLiteral("381,36"));
        EXPECT_EQ(w.indirimoran->text(), QStringLiteral("İndirim:  % 0"));
        EXPECT_EQ(w.indtutar->text(), QStringLiteral("317,80"));
    }
    {
        catalogue::Tstokayarinti w(nullptr);
        // Row 1's MALIYET column holds "Sorunuz TL", which the campaign opener cannot read as a
        // cost.
        EXPECT_THROW(w.kampanyalidanDoldur(stok, 1, true, 30.0, 35.0), std::runtime_error)
            << "a cost text that is no number";
    }
    const auto sepet = table(
        R"({"columns":[{"name":"STOKNO","type":"int32"},{"name":"STOKADI","type":"text"},
        {"name":"KDV","type":"double"},{"name":"BIRIMFIYAT","type":"double"},
        {"name":"INDIRIMORANI1","type":"double"},{"name":"NETBIRIMFIYAT","type":"double"},
        {"name":"MIKTAR","type":"double"}],"rows":[[9,"Buji",20,100,10,90,4]]})");
    catalogue::Tstokayarinti w(nullptr);
    // The quantity comes from MIKTAR (4); the VAT-inclusive box is the 90 net with 20 % VAT,
    // 108,00.
    w.sepettenDoldur(sepet, 0);
    EXPECT_EQ(w.adet->value(), 4);
    EXPECT_EQ(w.kdvdahiltutar->text(), QStringLiteral("108,00"));
    w.show();  // the discounted price with VAT, from the start
    // The first total is 4 × 108,00 = 432,00.
    EXPECT_EQ(w.geneltutar->text(), QStringLiteral("432,00"));
    // One step up makes the quantity 5, and the total follows at once: 5 × 108,00 = 540,00.
    QTest::keyClick(w.adet, Qt::Key_Up);
    EXPECT_EQ(w.geneltutar->text(), QStringLiteral("540,00"));
}

// Both labels show at least two integer digits, as in "05,00". With the dialog's default rate, 200
// less 15 % is 170,00, shown with VAT as 200,60; 5 with no discount becomes 05,90. Text that is
// not a number gives 00,00.
TEST(EditDialogs, PriceDialogShowsNetAndVatWithTwoIntegerDigits) {
    struct Case {
        const char* price;
        const char* rate;
        const char* net;
        const char* withVat;
    } cases[] = {{"200", "15", "170,00", "200,60"},
                 {"5", "0", "05,00", "05,90"},
                 {"abc", "10", "00,00", "00,00"},
                 {"1000", "150", "00,00", "00,00"}};  // the rate is kept within 0 to 100
    for (const Case& c : cases) {
        common::Tfiyatdegistir d(nullptr);
        // The label keeps its caption until something is typed.
        EXPECT_EQ(d.LBLNET->text(), QStringLiteral("Net Fiyat:")) << "nothing computed on opening";
        d.show();
        retype(d._fiyat, QString::fromUtf8(c.price));
        retype(d._iskonto, QString::fromUtf8(c.rate));
        EXPECT_EQ(d.LBLNET->text(), QString::fromUtf8(c.net)) << c.price << " " << c.rate;
        EXPECT_EQ(d.LABELKDV->text(), QString::fromUtf8(c.withVat)) << c.price << " " << c.rate;
    }
}

TEST(EditDialogs, PriceDialogShowsTheVatOfTheLinesRate) {
    common::Tfiyatdegistir d(nullptr);
    // With this rate the same 170,00 net is shown with VAT as 204,00, not the default's 200,60.
    d.kdvoran = money::Oran{2000};
    d.show();
    retype(d._fiyat, QStringLiteral("200"));
    retype(d._iskonto, QStringLiteral("15"));
    EXPECT_EQ(d.LABELKDV->text(), QStringLiteral("204,00"));
}

// Text that is not a number is named in a message and the dialog stays open with it; a
// number closes it with that number.
TEST(EditDialogs, PriceDialogRefusesTextThatIsNotANumber) {
    // The watcher answers each message box with "Tamam" and records its title and text in seen().
    test::DialogWatcher watcher(QStringLiteral("Tamam"));
    const QString fiyat = QStringLiteral("Fiyat okunamadı, lütfen geçerli bir sayı giriniz !");
    const QString oran =
        QStringLiteral("İndirim oranı okunamadı, lütfen geçerli bir sayı giriniz !");
    struct Case {
        const char* price;
        const char* rate;
        const QString* message;  // nothing: accepted
        double readPrice;
        double readRate;
    } cases[] = {
        {"1o0", "10", &fiyat, 0, 0},
        {"12.34.5", "10", &fiyat, 0, 0},
        {"100", "1e5", &oran, 0, 0},
        {"100", "1,2,3", &oran, 0, 0},
        {"1.250,50 TL", "12.5", nullptr, 1250.5, 12.5},
    };
    for (const Case& c : cases) {
        common::Tfiyatdegistir d(nullptr);
        d.show();
        retype(d._fiyat, QString::fromUtf8(c.price));
        retype(d._iskonto, QString::fromUtf8(c.rate));
        // The count is taken before the click, so only the box raised by this click is checked.
        const int before = int(watcher.seen().size());
        d.degistir->click();
        if (c.message) {
            EXPECT_TRUE(d.isVisible()) << c.price << " " << c.rate;
            ASSERT_EQ(watcher.seen().size(), before + 1) << c.price << " " << c.rate;
            EXPECT_EQ(watcher.seen().last().text, *c.message);
            EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Hata"));
            // The price box still holds the text as the user typed it.
            EXPECT_EQ(d._fiyat->text(), QString::fromUtf8(c.price)) << "kept as typed";
        } else {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(watcher.seen().size(), before);
            // For the accepted case, "1.250,50 TL" is read as 1250.5 and "12.5" as 12.5.
            EXPECT_EQ(d.fiyat(), c.readPrice);
            EXPECT_EQ(d.iskonto(), c.readRate);
        }
    }
}

// A zero sent with Enter and an empty box sent with the button are each refused with the same
// error box, and the dialog stays open; 25 closes it.
TEST(EditDialogs, BalanceDialogClosesOnlyAboveZero) {
    test::DialogWatcher watcher(QStringLiteral("Tamam"));
    common::Tbakiyedegistir d(nullptr);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.adet->selectAll();
    QTest::keyClicks(d.adet, QStringLiteral("0"));
    QTest::keyClick(d.adet, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    // Emptying the spin box leaves it with no number for the button to read.
    d.adet->clear();
    d.degistir->click();
    EXPECT_TRUE(d.isVisible());
    // Exactly two boxes: one for the zero and one for the empty box.
    ASSERT_EQ(watcher.seen().size(), 2);
    for (const auto& b : watcher.seen()) {
        EXPECT_EQ(b.text,
                  QStringLiteral("Yeni bakiye okunamadı, lütfen geçerli bir sayı giriniz !"));
        EXPECT_EQ(b.title, QStringLiteral("Hata"));
    }
    // The text is selected first, so "25" replaces what the box holds instead of being added to
    // it.
    d.adet->setFocus();
    d.adet->selectAll();
    QTest::keyClicks(d.adet, QStringLiteral("25"));
    QTest::keyClick(d.adet, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.yeniBakiye(), 25);
    EXPECT_EQ(d.adet->value(), 25);
}
