// The basket tab, the stock item window's sends and the order, through the real widgets
// against the real server.
#include <freexl.h>
#include <gtest/gtest.h>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/SepetIslemleri.h"
#include "app/TForm1.h"
#include "app/Tgirisform.h"
#include "basket/Sepet.h"
#include "basket/TONAYSIP.h"
#include "basket/TeslimKargo.h"
#include "catalogue/StokListesi.h"
#include "catalogue/Tstokayarinti.h"
#include "communication/Tacilisreklam.h"
#include "platform/NumberFormat.h"
#include "platform/widgets/AmountEdit.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "platform/widgets/RadioGroup.h"
#include "remote/TServerMethods1Client.h"
#include "remote/TableJson.h"
#include "support/DialogWatcher.h"
#include "support/GridReading.h"
#include "support/SignIn.h"
#include "support/TestServer.h"
#include "support/WhenShown.h"

#include "BasketFixture.h"

using namespace kv;
using basket::Sepet;
using test::whenShown;

using test::BasketTab;

TEST_F(BasketTab, TotalsCountOnlySelectedLinesWithTheirOwnVat) {
    auto w = window();
    Sepet& s = *w->sepet;
    std::string json =
        R"({"columns":[{"name":"SEC","type":"int32"},{"name":"TUTAR","type":"double"},
        {"name":"INDIRIMTUTAR","type":"double"},{"name":"KDV","type":"double"},
        {"name":"VERGITUTARI","type":"double"}],
        "rows":[[1,100.00,10.00,18,16.20],[1,50.55,0,18,9.10],[0,999.99,1.00,18,179.82]]})";
    remote::decodeTable(json, s.sepet);
    s.ToplamlariYaz();
    EXPECT_EQ(totals(s), QStringLiteral("150,55 10,00 140,55 25,30 165,85"));

    showBasket(*w);  // an empty basket from the server
    EXPECT_EQ(totals(s), QStringLiteral("0,00 0,00 0,00 0,00 0,00"));
    EXPECT_EQ(caption(*w), QStringLiteral("0=Sepet"));
    EXPECT_TRUE(watcher.seen().isEmpty());
}

// An empty basket says so in the grid; once it has a line, the grid says nothing.
TEST_F(BasketTab, AnEmptyBasketSaysSo) {
    auto w = window();
    showBasket(*w);
    Sepet& s = *w->sepet;
    ASSERT_TRUE(s.sepet.isActive());
    ASSERT_EQ(s.sepet.rowCount(), 0);
    EXPECT_TRUE(test::drawsInItsEmptyArea(*s.cxGrid3DBTableView1));
    EXPECT_EQ(s.cxGrid3DBTableView1->emptyText(), QStringLiteral("Sepetinizde ürün yok"));
    addLine(item(0), 1, 100, 0);
    reload(s);
    ASSERT_EQ(s.sepet.rowCount(), 1);
    EXPECT_EQ(s.cxGrid3DBTableView1->emptyText(), QString());
}

// Lines at the items' 20 %, one of them sent with 10 %, which the server does not take: the
// "Vergi" total is what the lines' own taxes add up to, and "Genel Toplam" is net plus that.
TEST_F(BasketTab, VatTotalAgreesWithTheLinesTaxes) {
    auto w = window();
    Sepet& s = *w->sepet;
    addLine(item(0), 1, 100.00, 10);
    addLine(item(1), 2, 50.55, 0);
    addLine(item(2), 1, 30.00, 0, 10);
    showBasket(*w);
    ASSERT_EQ(s.sepet.rowCount(), 3);
    const int vergi = s.sepet.columnIndex(u"VERGITUTARI");
    const int net = s.sepet.columnIndex(u"NETTUTAR");
    ASSERT_GE(vergi, 0);
    double satirVergisi = 0, satirNeti = 0;
    for (int r = 0; r < s.sepet.rowCount(); ++r) {
        satirVergisi += s.sepet.toDouble(r, vergi);
        satirNeti += s.sepet.toDouble(r, net);
    }
    const auto para = [](double v) { return platform::formatFloat(u"#,###,##0.00", v); };
    EXPECT_EQ(s.vergil->text(), para(satirVergisi));
    EXPECT_EQ(s.nettutarl->text(), para(satirNeti));
    EXPECT_EQ(totals(s), QStringLiteral("231,10 10,00 221,10 44,22 265,32"));
}

// The panel shows what the order will be invoiced at. Three lines of 12,34 at 20 %: each
// line's VAT is 2,468→2,47 and the panel's 7,41 (taxing the summed 37,02 at once would say
// 7,40). Ten pieces of 280,52 at 12,5 %: a net unit price of 280,52 − 35,07 = 245,45 and a net
// amount ten times it, 2.454,50 (the gross less the gross's discount would say 2.454,55), VAT
// 490,90, and the stock item window said 2.945,40 for it before it was sent.
TEST_F(BasketTab, ThePanelAndTheLinesAgreeWithTheInvoiceToTheKurus) {
    auto w = window();
    Sepet& s = *w->sepet;
    for (int i = 0; i < 3; ++i)
        addLine(item(i), 1, 12.34, 0);
    showBasket(*w);
    ASSERT_EQ(s.sepet.rowCount(), 3);
    EXPECT_EQ(totals(s), QStringLiteral("37,02 0,00 37,02 7,41 44,43"));
    EXPECT_EQ(server.query(QStringLiteral("SELECT sum(vergitutari_kr) FROM sepet")),
              QStringLiteral("741"));

    server.exec(QStringLiteral("DELETE FROM sepet"));
    addLine(item(3), 10, 280.52, 12.5);
    reload(s);
    ASSERT_EQ(s.sepet.rowCount(), 1);
    const auto cell = [&](const char16_t* ad) {
        return s.sepet.displayText(0, s.sepet.columnIndex(QStringView(ad)));
    };
    EXPECT_EQ(cell(u"NETBIRIMFIYAT"), QStringLiteral("245,45"));
    EXPECT_EQ(cell(u"NETTUTAR"), QStringLiteral("2.454,50"));
    EXPECT_EQ(cell(u"INDIRIMTUTAR"), QStringLiteral("350,70"));
    EXPECT_EQ(totals(s), QStringLiteral("2.805,20 350,70 2.454,50 490,90 2.945,40"));
    QString itemWindowTotal;
    whenShown<catalogue::Tstokayarinti>([&](catalogue::Tstokayarinti* p) {
        itemWindowTotal = p->geneltutar->text();
        p->ParcaliTus2->click();
    });
    platform::DataGrid* g = s.cxGrid3DBTableView1;
    const QRect at =
        g->visualRect(g->gridModel()->index(0, g->gridModel()->columnOf(QStringLiteral("BARKOD"))));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_EQ(itemWindowTotal, QStringLiteral("2.945,40"));
}

TEST_F(BasketTab, AnItemIsAddedOnceAndOpensItsLineAfterwards) {
    auto w = window();
    search(*w, QStringLiteral("FREN"));
    ASSERT_GT(w->stokListesi->stok.rowCount(), 0);
    bool locked = false;
    openAndConfirm(*w, 0, [&](catalogue::Tstokayarinti* p) {
        locked = p->birimfiyat->isReadOnly() && p->indoran->isReadOnly();
        p->adet->setValue(3);
    });
    EXPECT_TRUE(locked) << "a dealer changes only the quantity";
    Sepet& s = *w->sepet;
    ASSERT_EQ(s.sepet.rowCount(), 1);
    EXPECT_EQ(caption(*w), QStringLiteral("1=Sepet"));
    const int miktar = s.sepet.columnIndex(u"MIKTAR");
    EXPECT_EQ(s.sepet.toDouble(0, miktar), 3);

    int shownQuantity = 0;
    openAndConfirm(*w, 0, [&](catalogue::Tstokayarinti* p) {
        shownQuantity = p->adet->value();
        p->adet->setValue(5);
    });
    EXPECT_EQ(shownQuantity, 3) << "the basket line was opened, not a new one";
    ASSERT_EQ(s.sepet.rowCount(), 1);
    EXPECT_EQ(s.sepet.toDouble(0, miktar), 5);
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*), sum(miktar) FROM sepet")),
              QStringLiteral("1|5.0"));
}

// A basket line opened for a change (a double click on it) shows its total with the line's
// discount from the start: 786,06 less 12,5 % is 687,80, with 20 % VAT 825,36 a piece, and two
// pieces make the same 1.650,72 as retyping the quantity gives.
TEST_F(BasketTab, ALineOpenedForAChangeShowsItsDiscountedTotalFromTheStart) {
    auto w = window();
    addLine(server
                .query(QStringLiteral("SELECT stokno FROM stoklar WHERE kdv = 20 AND "
                                      "listefiyat_kr >= 10000 ORDER BY stokno LIMIT 1"))
                .toInt(),
            2, 786.06, 12.5);
    showBasket(*w);
    Sepet& s = *w->sepet;
    ASSERT_EQ(s.sepet.rowCount(), 1);
    QStringList totals;
    whenShown<catalogue::Tstokayarinti>([&](catalogue::Tstokayarinti* p) {
        totals << p->geneltutar->text();
        for (const char* n : {"1", "2"}) {
            retype(p->adet, QString::fromLatin1(n));
            totals << p->geneltutar->text();
        }
        p->ParcaliTus2->click();
    });
    platform::DataGrid* g = s.cxGrid3DBTableView1;
    const QRect cell =
        g->visualRect(g->gridModel()->index(0, g->gridModel()->columnOf(QStringLiteral("BARKOD"))));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(totals.join(QStringLiteral(" | ")), QStringLiteral("1.650,72 | 825,36 | 1.650,72"));
    EXPECT_TRUE(watcher.seen().isEmpty());
}

TEST_F(BasketTab, TheItemAWindowWasOpenedForIsTheOneSentWhateverTheListHoldsBy) {
    auto w = window();
    search(*w, QStringLiteral("FREN"));
    ASSERT_GT(w->stokListesi->stok.rowCount(), 3);
    const int opened =
        int(w->stokListesi->stok.toInt(3, w->stokListesi->stok.columnIndex(u"STOK_STOKNO")));
    // While the window is open the list is searched anew and now holds other items.
    openAndConfirm(*w, 3, [&](catalogue::Tstokayarinti* p) {
        w->stokListesi->stok.clear();
        p->adet->setValue(2);
    });
    EXPECT_EQ(server.query(QStringLiteral("SELECT stokno, miktar FROM sepet")),
              QStringLiteral("%1|2.0").arg(opened));
}

// A representative types the quantity, the price and the discount: whatever is not a number
// is named in a message, the window stays open with what was typed, and nothing is sent.
TEST_F(BasketTab, TextThatIsNotANumberSendsNothing) {
    auto w = window(1);
    search(*w, QStringLiteral("FREN"));
    ASSERT_GT(w->stokListesi->stok.rowCount(), 0);
    watcher.setPress(QStringLiteral("Tamam"));
    const QString adet = QStringLiteral("Adet okunamadı, lütfen geçerli bir sayı giriniz !");
    const QString fiyat = QStringLiteral("Fiyat okunamadı, lütfen geçerli bir sayı giriniz !");
    const QString indirim =
        QStringLiteral("İndirim oranı okunamadı, lütfen geçerli bir sayı giriniz !");
    struct Case {
        const char* box;
        const char* text;
        const QString& message;
    } cases[] = {
        {"adet", "", adet},
        {"birimfiyat", "1o0", fiyat},
        {"birimfiyat", "12abc5", fiyat},
        {"birimfiyat", "1.2.3", fiyat},
        {"indoran", "1e5", indirim},
        {"indoran", "1,2,3", indirim},
    };
    for (const Case& c : cases) {
        const int before = int(watcher.seen().size());
        QString left;
        const auto box = [&](catalogue::Tstokayarinti* p) {
            return p->findChild<QWidget*>(QString::fromLatin1(c.box));
        };
        const bool stayed = openAndTry(
            *w, 0, [&](catalogue::Tstokayarinti* p) { retype(box(p), QString::fromUtf8(c.text)); },
            [&](catalogue::Tstokayarinti* p) {
                if (auto* e = qobject_cast<QLineEdit*>(box(p)))
                    left = e->text();
            });
        EXPECT_TRUE(stayed) << c.box << " " << c.text;
        if (QByteArray(c.box) != "adet") {
            EXPECT_EQ(left, QString::fromUtf8(c.text)) << "what was typed is still there";
        }
        ASSERT_EQ(watcher.seen().size(), before + 1) << c.box << " " << c.text;
        EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Hata"));
        EXPECT_EQ(watcher.seen().last().text, c.message);
        EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet")), QStringLiteral("0"))
            << c.box << " " << c.text;
    }

    // A dot typed for the decimal point is still read as one.
    EXPECT_FALSE(openAndTry(*w, 0, [](catalogue::Tstokayarinti* p) {
        retype(p->birimfiyat, QStringLiteral("12.5"));
        retype(p->indoran, QStringLiteral("0"));
    }));
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*), birimfiyat_kr FROM sepet")),
              QStringLiteral("1|1250"));
}

TEST_F(BasketTab, DeletingALineAndTheWholeBasketAsks) {
    auto w = window();
    Sepet& s = *w->sepet;
    s.HepsiniSil();  // not loaded: nothing asked, nothing called
    EXPECT_TRUE(watcher.seen().isEmpty());
    addLine(item(0), 1, 10, 0);
    addLine(item(1), 2, 20, 0);
    showBasket(*w);
    ASSERT_EQ(s.sepet.rowCount(), 2);
    auto* g = s.cxGrid3DBTableView1;
    g->setCurrentIndex(g->model()->index(0, 1));

    watcher.setPress(QStringLiteral("Hayır"));
    s.satirSilMenu->trigger();
    s.hepsiniSilMenu->trigger();
    EXPECT_EQ(watcher.texts(), (QStringList{QStringLiteral("Satırı silmek istiyor musunuz "),
                                            QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz ")}));
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet")), QStringLiteral("2"));

    watcher.setPress(QStringLiteral("Evet"));
    s.satirSilMenu->trigger();
    ASSERT_TRUE(watcher.waitFor(4));
    EXPECT_EQ(watcher.texts().mid(2), (QStringList{QStringLiteral("Satırı silmek istiyor musunuz "),
                                                   QStringLiteral("Satır silindi !")}));
    EXPECT_EQ(caption(*w), QStringLiteral("1=Sepet"));
    s.hepsiniSilMenu->trigger();
    ASSERT_TRUE(watcher.waitFor(6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption(*w) == QStringLiteral("0=Sepet"); }, 30000));
    EXPECT_EQ(watcher.texts().mid(4),
              (QStringList{QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "),
                           QStringLiteral("Sepet Silindi !")}));
    EXPECT_EQ(caption(*w), QStringLiteral("0=Sepet"));
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet")), QStringLiteral("0"));
}

TEST_F(BasketTab, OrderChecksComeInTheirOrder) {
    auto w = window();
    Sepet& s = *w->sepet;
    basket::TeslimKargo& tk = *s.teslimKargo;
    watcher.setPress(QStringLiteral("Tamam"));
    s.Button1->click();
    addLine(item(0), 1, 10, 0);
    showBasket(*w);
    ASSERT_EQ(tk.teslimbox->count(), 3);
    EXPECT_EQ(tk.teslimbox->itemIndex(), 1) << "the second delivery mode is preselected";
    EXPECT_EQ(tk.boxkargo->itemIndex(), -1);

    tk.teslimbox->setItemIndex(-1);
    s.Button1->click();
    tk.teslimbox->setItemIndex(1);
    s.Button1->click();

    // Cargo type "Anlaşmalı Kargo": a blank entry, then its companies; two share a name.
    tk.uyarikargo->setText(QStringLiteral("eski not"));
    chooseCargoType(tk, 2);
    EXPECT_TRUE(tk.uyarikargo->text().isEmpty());
    ASSERT_EQ(tk.kargocombo->count(), 5);
    EXPECT_EQ(tk.kargocombo->itemText(0), QStringLiteral(" "));
    EXPECT_EQ(tk.kargocombo->currentIndex(), -1);
    s.Button1->click();

    tk.kargocombo->setCurrentIndex(2);  // the second company of the same name
    EXPECT_EQ(tk.kargocombo->currentText(), QStringLiteral("YURTİÇİ KARGO"));
    EXPECT_EQ(tk.uyarikargo->text(), QStringLiteral("Anlaşmalı gönderi: 30 desiye kadar ücretsiz."))
        << "the first company of that name";
    EXPECT_EQ(tk.kargoFirmaSirano(), 301);
    tk.kargocombo->setCurrentIndex(0);
    EXPECT_TRUE(tk.uyarikargo->text().isEmpty());

    chooseCargoType(tk, 0);  // another type
    s.Button1->click();
    EXPECT_EQ(watcher.texts(), (QStringList{QStringLiteral("Gönderilecek Parça Yok "),
                                            QStringLiteral("Lütfen Teslim Durumu Seçiniz !"),
                                            QStringLiteral("Lütfen Kargo Türünü Seçiniz !"),
                                            QStringLiteral("Lütfen Kargo  Seçiniz !"),
                                            QStringLiteral("Lütfen Kargo  Seçiniz !")}));
    for (const auto& b : watcher.seen())
        EXPECT_EQ(b.title, QStringLiteral("Uyarı"));
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM siparisler")), QStringLiteral("0"));
}

// With the server stopped, a click on the basket tab says so in one box (the basket and its
// lists are one load) and leaves the basket and the lists as they were; a click on a cargo
// type says so once too, and offers no company of the type clicked before.
TEST_F(BasketTab, WithTheServerDownTheTabAndACargoTypeSayItOnceEach) {
    addLine(item(0), 1, 10, 0);
    auto w = window();
    Sepet& s = *w->sepet;
    basket::TeslimKargo& tk = *s.teslimKargo;
    showBasket(*w);
    ASSERT_EQ(s.sepet.rowCount(), 1);
    chooseCargoType(tk, 2);
    ASSERT_EQ(tk.kargocombo->count(), 5);
    w->sPageControl1->setCurrentWidget(w->sstoklistesi);
    watcher.setPress(QStringLiteral("Tamam"));
    ASSERT_EQ(server.stop(), 0);
    const qsizetype boxes = watcher.seen().size();

    showBasket(*w);
    ASSERT_EQ(watcher.seen().size(), boxes + 1)
        << watcher.texts().mid(boxes).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(watcher.seen().last().title, QStringLiteral("Hata"));
    EXPECT_EQ(watcher.seen().last().text,
              QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    EXPECT_EQ(s.sepet.rowCount(), 1) << "the basket as it was";
    EXPECT_EQ(caption(*w), QStringLiteral("1=Sepet"));
    EXPECT_EQ(tk.teslimbox->count(), 3);
    EXPECT_EQ(tk.boxkargo->itemIndex(), 2) << "the lists as they were";
    EXPECT_TRUE(s.cxGrid3DBTableView1->isEnabled());

    chooseCargoType(tk, 1);
    ASSERT_EQ(watcher.seen().size(), boxes + 2)
        << watcher.texts().mid(boxes).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(watcher.seen().last().text,
              QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    EXPECT_EQ(tk.kargocombo->count(), 1) << "only the blank entry";
    EXPECT_EQ(tk.kargoFirmaSirano(), -1);
    EXPECT_TRUE(tk.kargocombo->isEnabled());
}

TEST_F(BasketTab, KindsShapeTheBasketColumns) {
    const auto shown = [](app::TForm1& w, const char* f) {
        auto* g = w.sepet->cxGrid3DBTableView1;
        return !g->isColumnHidden(g->gridModel()->columnOf(QString::fromLatin1(f)));
    };
    auto dealer = window(0);
    EXPECT_TRUE(shown(*dealer, "DURUM"));
    EXPECT_FALSE(shown(*dealer, "KALAN"));
    auto kind3 = window(3);
    EXPECT_FALSE(shown(*kind3, "DURUM"));
    EXPECT_FALSE(
        kind3->sepet->cxGrid3DBTableView1->gridModel()
            ->columns()
            .at(kind3->sepet->cxGrid3DBTableView1->gridModel()->columnOf(QStringLiteral("DURUM")))
            .chooser);
    auto rep = window(1);
    EXPECT_TRUE(shown(*rep, "KALAN"));
}

// Signs in as the demo dealer, finds a part, puts it into the basket and sends the order.
TEST_F(BasketTab, FromSignInToASentOrder) {
    env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(test::kDealerWorkstation));
    app::TForm1 w;
    whenShown<app::Tgirisform>([](app::Tgirisform* f) {
        f->adi->setText(QStringLiteral("DEMO"));
        f->sifre->setText(QStringLiteral("1234"));
        QTest::keyClick(f->sifre, Qt::Key_Return);
    });
    // The demo's opening adverts come up once the start-up content is in; closed at once.
    whenShown<communication::Tacilisreklam>(
        [](communication::Tacilisreklam* a) { a->Button1xxx->click(); });
    ASSERT_TRUE(w.FormCreate());
    w.resize(1344, 800);
    w.show();
    search(w, QStringLiteral("FREN BALATA"));
    ASSERT_GT(w.stokListesi->stok.rowCount(), 0);
    openAndConfirm(w, 0, [](catalogue::Tstokayarinti* p) {
        p->adet->selectAll();
        QTest::keyClicks(p->adet, QStringLiteral("2"));
    });
    ASSERT_EQ(w.sepet->sepet.rowCount(), 1);

    showBasket(w);
    Sepet& s = *w.sepet;
    basket::TeslimKargo& tk = *s.teslimKargo;
    chooseCargoType(tk, 2);
    tk.kargocombo->setCurrentIndex(3);
    const QString note = QStringLiteral("Sabah teslim.\nArka kapıdan alınacak.");
    s.aciklamagir->setPlainText(note);

    QString summary;
    whenShown<basket::TONAYSIP>([&](basket::TONAYSIP* d) {
        summary = d->Label2->text();
        d->hayir->click();
    });
    s.Button1->click();
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM siparisler")), QStringLiteral("0"))
        << "Hayır sends nothing";
    const QString lines[] = {QStringLiteral("Kullanıcı: DEMO"),
                             QStringLiteral("Cari     : ") + w.sbilgi().CariAdi(),
                             QStringLiteral("Teslim   : Kargo ile"),
                             QStringLiteral("Kargo    : Anlaşmalı Kargo"),
                             QStringLiteral("Tutar    : ") + s.geneltoplaml->text(),
                             QStringLiteral("Kargo    : MNG KARGO"),
                             QStringLiteral("Açıklama : ") + note};
    EXPECT_EQ(summary, QStringList(std::begin(lines), std::end(lines)).join(QLatin1Char('\n')));

    whenShown<basket::TONAYSIP>([](basket::TONAYSIP* d) { d->evet->click(); });
    send(s);
    ASSERT_TRUE(watcher.waitFor(1));
    EXPECT_EQ(watcher.seen().last().text, QStringLiteral("Siparişiniz Gönderildi !"));
    EXPECT_EQ(s.sepet.rowCount(), 0);
    EXPECT_EQ(caption(w), QStringLiteral("0=Sepet"));
    EXPECT_TRUE(s.aciklamagir->toPlainText().isEmpty());
    EXPECT_EQ(server.query(QStringLiteral(
                  "SELECT teslimid, kargoturid, kargofirmaid, aciklama, durum FROM siparisler")),
              QStringLiteral("2|3|303|") + note + QStringLiteral("|Alındı"));
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*), sum(miktar) FROM siparis_satirlari")),
              QStringLiteral("1|2.0"));
}

// A session lost while the dealer works (the server restarted, or the token expired while the
// window stood idle) is renewed with the name and password typed at sign-in: the next search
// and the next basket line go through without a word. When the account was closed meanwhile,
// the renewal is refused and the failure is reported as any other; nothing is added.
TEST_F(BasketTab, ASessionLostMidUseIsRenewedUnlessTheAccountWasClosed) {
    enum class Loss { Restart, IdleExpiry, ClosedAccount };
    for (const Loss loss : {Loss::Restart, Loss::IdleExpiry, Loss::ClosedAccount}) {
        SCOPED_TRACE(int(loss));
        server.stop();
        server.start(
            loss == Loss::IdleExpiry
                ? QStringList{QStringLiteral("--session-idle-seconds"), QStringLiteral("1")}
                : QStringList{});
        env.pointAt(server);
        env.set("KAVELTRIM_WORKSTATION_ID", QString::fromLatin1(test::kDealerWorkstation));
        app::TForm1 w;
        whenShown<app::Tgirisform>([](app::Tgirisform* f) {
            f->adi->setText(QStringLiteral("DEMO"));
            f->sifre->setText(QStringLiteral("1234"));
            QTest::keyClick(f->sifre, Qt::Key_Return);
        });
        whenShown<communication::Tacilisreklam>(
            [](communication::Tacilisreklam* a) { a->Button1xxx->click(); });
        ASSERT_TRUE(w.FormCreate());
        w.show();
        const int linesBefore = server.query(QStringLiteral("SELECT count(*) FROM sepet")).toInt();
        switch (loss) {
            case Loss::Restart:
                server.stop();
                server.start();
                break;
            case Loss::IdleExpiry:
                QTest::qWait(2200);  // longer than the server's idle time
                break;
            case Loss::ClosedAccount:
                server.admin({QStringLiteral("set-active"), QStringLiteral("--user"),
                              QStringLiteral("DEMO"), QStringLiteral("0")});
                server.stop();
                server.start();
                break;
        }
        const int boxes = int(watcher.seen().size());
        search(w, QStringLiteral("FREN BALATA"));
        if (loss == Loss::ClosedAccount) {
            ASSERT_TRUE(watcher.waitFor(boxes + 1));
            // Each failed call says so as its window says any failure: the search with the
            // connection message, a call that shows the server's words with the refused
            // renewal's reason or, once the credentials are forgotten, the session's.
            const QStringList reasons = {
                QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"),
                QStringLiteral("Hesabınız kullanıma kapalı; lütfen firmamızla görüşün"),
                QStringLiteral("Oturum açılmamış ya da süresi dolmuş; lütfen yeniden giriş yapın")};
            for (const test::SeenBox& box : watcher.seen().mid(boxes))
                EXPECT_TRUE(reasons.contains(box.text)) << box.text.toStdString();
            EXPECT_EQ(w.stokListesi->stok.rowCount(), 0);
            EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet")).toInt(),
                      linesBefore);
            server.admin({QStringLiteral("set-active"), QStringLiteral("--user"),
                          QStringLiteral("DEMO"), QStringLiteral("1")});
            continue;
        }
        ASSERT_GT(w.stokListesi->stok.rowCount(), 0);
        // Another item each round: an item already in the basket opens its line instead.
        openAndConfirm(w, int(loss), [](catalogue::Tstokayarinti*) {});
        EXPECT_EQ(w.sepet->sepet.rowCount(), linesBefore + 1);
        EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM sepet")).toInt(),
                  linesBefore + 1);
        EXPECT_EQ(watcher.seen().size(), boxes)
            << watcher.texts().join(QLatin1Char('|')).toStdString();
    }
}

// "Excel Kaydet": the name chosen as .xlsx is written as .xls, and every cell reads back.
TEST_F(BasketTab, ExcelExportReadsBackCellByCell) {
    auto w = window();
    Sepet& s = *w->sepet;
    addLine(item(0), 2, 123.45, 12.5);
    addLine(item(1), 1, 10, 0);
    showBasket(*w);
    ASSERT_EQ(s.sepet.rowCount(), 2);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sepet-XXXXXX"));
    whenShown<QFileDialog>([&](QFileDialog* d) {
        // Typed into the name box, as a user does.
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(dir.filePath(QStringLiteral("sepet.xlsx")));
        QMetaObject::invokeMethod(d, "accept");
    });
    const QString path = dir.filePath(QStringLiteral("sepet.xls"));
    {
        QFile old(path);  // an earlier export, replaced after the question
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("eski");
    }
    s.excelbuton->click();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sepet.xlsx"))));
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_TRUE(watcher.seen()[0].text.endsWith(QStringLiteral("Üzerine yazılsın mı ?")));

    const void* h = nullptr;
    ASSERT_EQ(freexl_open(QFile::encodeName(path).constData(), &h), FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    unsigned rows = 0;
    unsigned short cols = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(h, &rows, &cols), FREEXL_OK);
    const platform::DataGrid* g = s.cxGrid3DBTableView1;
    QList<int> shown;  // grid columns in their on-screen order
    for (int v = 0; v < g->horizontalHeader()->count(); ++v) {
        const int c = g->horizontalHeader()->logicalIndex(v);
        if (!g->isColumnHidden(c))
            shown << c;
    }
    ASSERT_EQ(rows, 3u);
    ASSERT_EQ(cols, shown.size());
    const platform::MemTable& t = s.sepet;
    for (int i = 0; i < shown.size(); ++i) {
        FreeXL_CellValue v;
        ASSERT_EQ(freexl_get_cell_value(h, 0, (unsigned short)i, &v), FREEXL_OK);
        EXPECT_EQ(QString::fromUtf8(v.value.text_value),
                  g->gridModel()->columns().at(shown[i]).caption);
        const int f = g->gridModel()->fieldIndex(shown[i]);
        for (unsigned r = 0; r < 2; ++r) {
            ASSERT_EQ(freexl_get_cell_value(h, r + 1, (unsigned short)i, &v), FREEXL_OK);
            const QString where = g->gridModel()->columns().at(shown[i]).field;
            switch (v.type) {
                case FREEXL_CELL_INT:
                    EXPECT_EQ(v.value.int_value, t.toInt(int(r), f)) << where.toStdString();
                    break;
                case FREEXL_CELL_DOUBLE:
                    EXPECT_DOUBLE_EQ(v.value.double_value, t.toDouble(int(r), f))
                        << where.toStdString();
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME: {
                    // The table keeps dates as day numbers from 30 December 1899.
                    const QString text = QString::fromUtf8(v.value.text_value);
                    QDateTime when =
                        QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    if (!when.isValid())
                        when = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
                    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
                    EXPECT_NEAR(double(base.secsTo(when)) / 86400, t.toDouble(int(r), f),
                                1.0 / 86400)
                        << where.toStdString() << " " << text.toStdString();
                    break;
                }
                case FREEXL_CELL_NULL:
                    EXPECT_TRUE(t.isNull(int(r), f) || t.displayText(int(r), f).isEmpty())
                        << where.toStdString();
                    break;
                default:
                    EXPECT_EQ(QString::fromUtf8(v.value.text_value), t.displayText(int(r), f))
                        << where.toStdString();
            }
        }
    }
    freexl_close(h);
}

// The order call breaks off after the server has stored the order (here the answer never
// comes in time): one message, then the basket as the server now has it, without the lines
// that went into the order; the note stays for another try.
TEST_F(BasketTab, ABrokenOffSendShowsOneMessageAndTheServersBasket) {
    QTemporaryDir dir;
    const QString pause = dir.filePath(QStringLiteral("siparis-bekliyor"));
    env.set("KAVELTRIM_TEST_ORDER_PAUSE", QStringLiteral("after-commit:") + pause);
    server.start();  // the same database; every order now waits after its commit
    auto w = window();
    w->bagc().params().readTimeoutMs = 2000;
    addLine(item(0), 1, 10, 0);
    showBasket(*w);
    Sepet& s = *w->sepet;
    ASSERT_EQ(s.sepet.rowCount(), 1);
    basket::TeslimKargo& tk = *s.teslimKargo;
    chooseCargoType(tk, 2);
    tk.kargocombo->setCurrentIndex(3);
    s.aciklamagir->setPlainText(QStringLiteral("Öğlen teslim."));

    watcher.setPress(QStringLiteral("Tamam"));
    whenShown<basket::TONAYSIP>([](basket::TONAYSIP* d) { d->evet->click(); });
    s.Button1->click();
    EXPECT_FALSE(s.Button1->isEnabled()) << "disabled until the send's answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.Button1->isEnabled(); }, 30000));
    QFile::remove(pause);  // the server may finish the call now
    ASSERT_EQ(watcher.seen().size(), 1)
        << watcher.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("Hata"));
    EXPECT_TRUE(watcher.seen()[0].text.startsWith(QStringLiteral("Sipariş Göndermede Hata\n")))
        << watcher.seen()[0].text.toStdString();
    // The basket read again after the broken-off call is the server's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.sepet.rowCount() == 0; }, 30000));
    // The call that may have gone is never sent again: one order, whatever else was called.
    kv::platform::waitForBackgroundCalls();
    EXPECT_EQ(server.query(QStringLiteral("SELECT count(*) FROM siparisler")), QStringLiteral("1"));
    EXPECT_EQ(caption(*w), QStringLiteral("0=Sepet"));
    EXPECT_EQ(s.aciklamagir->toPlainText(), QStringLiteral("Öğlen teslim."));
}
