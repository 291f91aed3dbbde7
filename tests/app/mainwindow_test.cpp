/*
 * Exercises the main window against a running test server. Each test builds a signed-in window
 * through the fixture's window helper, which skips the login window, then drives it through its
 * widgets and slots. It checks labels, tab captions, message boxes and the server's own tables.
 * The fixture swaps the program-end handler for one that records exit codes in exits, so an
 * answered quit question can be checked without ending the run, and TearDown restores the previous
 * handler. A DialogWatcher records message boxes and answers them as told. Start-up tests call
 * baslangicSirasi and spin the event loop until its steps produce the advert window, count
 * captions or error boxes.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <QFile>
#include <QMovie>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <array>

#include "app/AcilisAdimlari.h"
#include "app/TForm1.h"
#include "catalogue/StokListesi.h"
#include "communication/Duyurular.h"
#include "communication/Tacilisreklam.h"
#include "communication/Tkullanicikayit.h"
#include "platform/MemTable.h"
#include "platform/ProgramExit.h"
#include "platform/widgets/CountBadgeTabBar.h"
#include "platform/widgets/Marquee.h"
#include "platform/widgets/UpperCaseEdit.h"
#include "remote/TServerMethods1Client.h"
#include "support/DialogWatcher.h"
#include "support/HoldingRelay.h"
#include "support/SignIn.h"
#include "support/TestServer.h"
#include "support/WhenShown.h"

using namespace kv;

namespace {

class MainWindow : public test::ServerTest {
  protected:
    void SetUp() override {
        test::ServerTest::SetUp();
        // Every code the window hands to the end-program handler is appended to exits; old_ keeps
        // the handler that was in force so TearDown can put it back.
        old_ = platform::setEndProgramHandler([this](int code) { exits.push_back(code); });
    }
    // Restores the handler saved in SetUp, so later test cases see the one that was there before.
    void TearDown() override { platform::setEndProgramHandler(std::move(old_)); }

    // A main window signed in as the record given, without going through the login window.
    std::unique_ptr<app::TForm1> window(int kind) {
        // The connection settings come from the fixture's server, and the test's workstation for
        // the given kind signs in on it.
        auto w = std::make_unique<app::TForm1>();
        w->bagc().setHostName(server.host());
        w->bagc().setPort(QString::number(server.port()));
        test::signIn(w->bagc(), test::dealerAccountWorkstation(kind));
        // The login record is filled by hand; FrameControlsAndHeader and the exit-notice test
        // compare against these values.
        auto& s = w->sbilgi();
        s.setADI(QStringLiteral("DEMO"));
        s.setCariAdi(QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ."));
        s.setSaticiAdi(QStringLiteral("Mehmet Yıldırım"));
        s.setSaticiTelefon(QStringLiteral("0532 411 22 33"));
        s.setSaticiMail(QStringLiteral("mehmet.yildirim@kaveltrim.com.tr"));
        s.setCARINO(1001);
        s.setSirano(1);
        s.setBILGISAYARID(QStringLiteral("KVDEMO-BAYI-0"));
        s.setMusteriTipi(kind);
        // Runs after setMusteriTipi, so it sees the kind given here. AnaBilgiAl then writes the
        // header labels from the same record.
        w->KullaniciTipiUygula();
        w->AnaBilgiAl();
        return w;
    }

    // Empty means the window never asked for the program to end; a confirmed quit leaves exactly
    // {0}.
    std::vector<int> exits;
    test::DialogWatcher watcher;

  private:
    // Only SetUp and TearDown touch this.
    platform::EndProgramHandler old_;
};

}  // namespace

TEST_F(MainWindow, FrameControlsAndHeader) {
    auto w = window(0);
    w->show();
    EXPECT_EQ(w->kullanicilbl->text(), QStringLiteral("DEMO"));
    EXPECT_EQ(w->cariadilbl->text(), QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ."));
    // The seller label joins name, phone and mail with fixed wording between them.
    EXPECT_EQ(w->saticilbl->text(),
              QStringLiteral("Mehmet Yıldırım Telefonu: 0532 411 22 33 email: "
                             "mehmet.yildirim@kaveltrim.com.tr"));
    // Read before any start-up step has run, so the captions carry no count prefix (compare
    // StartUpBringsRatesNewsLineBannerCountsAndTheAdverts).
    const QStringList captions = [&] {
        QStringList c;
        for (int i = 0; i < w->sPageControl1->count(); ++i)
            c << w->sPageControl1->tabText(i);
        return c;
    }();
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Stok Listesi"), QStringLiteral("Sepet"),
                           QStringLiteral("Önceki Siparişler"), QStringLiteral("Cari Ekstre"),
                           QStringLiteral("Yeni Stoklar"), QStringLiteral("Kampanyalı Stoklar"),
                           QStringLiteral("Duyurular"), QStringLiteral("Bakiyeler"),
                           QStringLiteral("Dosyalar")}));
    EXPECT_EQ(w->sPageControl1->currentWidget(), w->sstoklistesi);
    // None of these labels shows before start-up supplies their content; kurlabel becomes visible
    // only after KurlariYaz.
    for (const char* name : {"gifstokara", "gifyeniler", "gifkampanyali", "gifduyuru",
                             "gifoncekiler", "gifekstre", "gifdosyalar", "kurlabel"}) {
        auto* l = w->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(l, nullptr) << name;
        EXPECT_FALSE(l->isVisible()) << name;
    }
    QStringList menu;
    for (QAction* a : w->Genelmenu->actions()) {
        if (!a->isSeparator())
            menu << a->text();
    }
    EXPECT_EQ(menu,
              (QStringList{QStringLiteral("Mail Gönder"), QStringLiteral("Şifre Değiştirme İsteği"),
                           w->webMenu->text(), QStringLiteral("Çıkış")}));
    // The four entries plus three separators make seven actions.
    EXPECT_EQ(w->Genelmenu->actions().size(), 7) << "separators between the entries";
}

TEST_F(MainWindow, UserKindsShapeTheFrame) {
    // Kinds 1 and 2 show musteritus, and kind 4 alone hides the campaign tab.
    struct Case {
        int kind;
        bool otherCustomer;
        bool campaignTab;
    } cases[] = {
        {0, false, true}, {1, true, true}, {2, true, true}, {3, false, true}, {4, false, false}};
    for (const Case& c : cases) {
        auto w = window(c.kind);
        w->show();
        EXPECT_EQ(w->musteritus->isVisible(), c.otherCustomer) << c.kind;
        // The campaign tab is hidden rather than removed, so indexOf still finds it and
        // isTabVisible tells the difference.
        EXPECT_EQ(w->sPageControl1->isTabVisible(w->sPageControl1->indexOf(w->skampanyali)),
                  c.campaignTab)
            << c.kind;
    }
}

TEST_F(MainWindow, AnsweringNoKeepsTheWindowAndTheLoginRecord) {
    auto w = window(0);
    w->show();
    // A copy taken before the question, to prove that answering "Hayır" leaves the record as it
    // was.
    const remote::TSonucBilgisi before = w->sbilgi();
    watcher.setPress(QStringLiteral("Hayır"));
    w->close();
    ASSERT_EQ(watcher.seen().size(), 1);
    EXPECT_EQ(watcher.seen()[0].text, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
    EXPECT_EQ(watcher.seen()[0].title, QStringLiteral("Soru"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->sbilgi() == before);
    // Gives any queued exit or exit notice time to run before checking that neither happened.
    QTest::qWait(200);
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(
        server.query(QStringLiteral("SELECT count(*) FROM oturum_kayitlari WHERE olay='cikis'")),
        QStringLiteral("0"));
}

TEST_F(MainWindow, AnsweringYesSendsTheExitNoticeAndEnds) {
    auto w = window(0);
    w->show();
    watcher.setPress(QStringLiteral("Evet"));
    w->cikisMenu->trigger();
    // Up to 20 s, since the exit notice goes to the server before the handler is called.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exits.empty(); }, 20000));
    EXPECT_EQ(exits, std::vector<int>{0});
    // The server's session table holds one exit row with sirano, carino and workstation id from
    // the record set in window().
    EXPECT_EQ(server.query(QStringLiteral(
                  "SELECT sirano, carino, kimlik FROM oturum_kayitlari WHERE olay='cikis'")),
              QStringLiteral("1|1001|KVDEMO-BAYI-0"));
}

TEST_F(MainWindow, AnsweringYesEndsAlsoWhenTheServerIsDown) {
    auto w = window(0);
    w->show();
    server.stop();
    watcher.setPress(QStringLiteral("Evet"));
    w->close();
    // The longer wait leaves room for the failed notice before the program ends with code 0 all
    // the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exits.empty(); }, 30000));
    EXPECT_EQ(exits, std::vector<int>{0});
    // Only the quit question was shown; the failed notice raised no box.
    EXPECT_TRUE(watcher.seen().size() == 1) << "a failed exit notice is not reported";
}

TEST_F(MainWindow, WebSiteEntrySelectsAndFocusesTheSearchBox) {
    auto w = window(0);
    w->show();
    // Focus is only given within the active window, so without this focusWidget could not be
    // compared.
    QApplication::setActiveWindow(w.get());
    w->araedit->setText(QStringLiteral("FREN"));
    // The entry's text is the host of the test server the window points at.
    EXPECT_EQ(w->webMenu->text(), QStringLiteral("127.0.0.1"));
    w->webMenu->trigger();
    EXPECT_EQ(w->araedit->selectedText(), QStringLiteral("FREN"));
    EXPECT_EQ(w->focusWidget(), w->araedit);
}

TEST_F(MainWindow, RatesGoIntoTheLabelAndThePriceConversion) {
    auto w = window(0);
    EXPECT_FALSE(w->kurlabel->isVisible());
    // Until rates arrive, the dollar rate stays at 1.0, so prices convert unchanged.
    EXPECT_EQ(w->_USDKUR, 1.0);
    int code = -1;
    server.admin({QStringLiteral("set-rates"), QStringLiteral("27.5"), QStringLiteral("29.75")},
                 &code);
    ASSERT_EQ(code, 0);
    w->show();
    w->KurlariYaz();
    EXPECT_TRUE(w->kurlabel->isVisible());
    // Rates are shown with a decimal comma: 27.5 reads "27,5".
    EXPECT_EQ(w->kurlabel->text(), QStringLiteral("$: 27,5      €: 29,75"));
    EXPECT_EQ(w->_USDKUR, 27.5);
    EXPECT_EQ(w->_EURKUR, 29.75);
    // The server's admin command refuses a zero rate with exit code 2 and leaves the rates in
    // place.
    server.admin({QStringLiteral("set-rates"), QStringLiteral("0"), QStringLiteral("1")}, &code);
    EXPECT_EQ(code, 2) << "a rate of 0 is refused";
}

TEST_F(MainWindow, TabsWrapOntoRowsOnA1024PixelScreen) {
    for (const int kind : {0, 4}) {
        SCOPED_TRACE(kind);
        auto w = window(kind);
        w->resize(1024, 768);
        w->show();
        QTest::qWait(50);
        ASSERT_EQ(w->size(), QSize(1024, 768)) << "the window keeps to the screen";
        // The layout must not ask for more than the screen's width, or the window could not keep
        // to 1024.
        EXPECT_LE(w->minimumSizeHint().width(), 1024);
        platform::CountBadgeTabBar* bar = w->sPageControl1->badgeBar();
        // Nine tabs of 110 pixels need two rows; without the campaign tab eight fit in one.
        EXPECT_EQ(bar->rowCount(), kind == 4 ? 1 : 2);
        const QRect inWindow(QPoint(0, 0), w->size());
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            // Each visible tab, wherever the bar places it, must lie inside the bar and inside the
            // window.
            const QRect r = bar->placedRect(i);
            EXPECT_TRUE(bar->rect().contains(r)) << i;
            EXPECT_TRUE(inWindow.contains(QRect(bar->mapTo(w.get(), r.topLeft()), r.size()))) << i;
        }
        const QRect menu(w->Button3->mapTo(w.get(), QPoint(0, 0)), w->Button3->size());
        EXPECT_TRUE(inWindow.contains(menu)) << "the menu button is on screen";
        // The last tab sits on the second row and a click there opens it.
        const int last = w->sPageControl1->indexOf(w->tabdosyalar);
        // A top above 0 means the second row; with kind 4 everything sits in row 0.
        EXPECT_EQ(bar->placedRect(last).top() > 0, kind != 4);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->placedRect(last).center());
        EXPECT_EQ(w->sPageControl1->currentWidget(), w->tabdosyalar);
        // Tab 0 is on the first row, so clicking it shows that both rows take clicks.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->placedRect(0).center());
        EXPECT_EQ(w->sPageControl1->currentWidget(), w->sstoklistesi);
        // Wide enough, one row again.
        w->resize(1344, 768);
        // The relayout after a resize runs a turn of the event loop later.
        QTest::qWait(50);
        EXPECT_EQ(bar->rowCount(), 1);
    }
}

namespace {

// Captions in tab order, including any "count=" prefix the start-up step has added.
QStringList tabCaptions(app::TForm1& w) {
    QStringList c;
    for (int i = 0; i < w.sPageControl1->count(); ++i)
        c << w.sPageControl1->tabText(i);
    return c;
}

}  // namespace

TEST_F(MainWindow, StartUpBringsRatesNewsLineBannerCountsAndTheAdverts) {
    int code = -1;
    const QString news = QStringLiteral("<b>Şubat kampanyası:</b> balatalarda %20 indirim");
    server.admin({QStringLiteral("set-news-line"), news}, &code);
    ASSERT_EQ(code, 0);
    // The bundled animation is copied to a file because set-banner takes a path on disk.
    QFile gif(QStringLiteral(":/platform/bekle.gif"));
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    const QString gifPath = env.dataDir() + QStringLiteral("/afis.gif");
    {
        QFile out(gifPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(gif.readAll());
    }
    server.admin({QStringLiteral("set-banner"), gifPath}, &code);
    ASSERT_EQ(code, 0);
    server.admin({QStringLiteral("set-rates"), QStringLiteral("42.35"), QStringLiteral("49.1")},
                 &code);
    ASSERT_EQ(code, 0);

    auto w = window(0);
    w->show();
    // The counts as the server has them for the account.
    auto c = w->bagc().clone();
    c->open();
    remote::TServerMethods1Client proxy(c.get());
    const platform::MemTable& counts = proxy.BalonGetir(w->sbilgi().kopya());
    ASSERT_EQ(counts.rowCount(), 1);
    // Formats column col of the single count row: 0 basket, 1 new stock, 2 campaign, 3
    // announcements.
    const auto n = [&](int col) { return QString::number(counts.toInt(0, col)); };
    const int adverts = proxy.AcilisReklamAdet();
    ASSERT_GT(adverts, 0);

    // The adverts window opens once the steps have ended; it is closed with "Kapat".
    bool advertsShown = false;
    // The callback records that the adverts window appeared and closes it at once, so the test can
    // go on.
    test::whenShown<communication::Tacilisreklam>([&](communication::Tacilisreklam* a) {
        advertsShown = true;
        a->Button1xxx->click();
    });
    w->baslangicSirasi();
    ASSERT_TRUE(QTest::qWaitFor([&] { return advertsShown; }, 60000));
    // No step of the start-up raised a box against a running server.
    EXPECT_TRUE(watcher.seen().isEmpty());
    EXPECT_EQ(w->kurlabel->text(), QStringLiteral("$: 42,35      €: 49,1"));
    EXPECT_EQ(w->kayanyazi->items(), QStringList{news});
    EXPECT_TRUE(w->kayanyazi->isRunning());
    ASSERT_TRUE(w->bannerAnimasyonu);
    EXPECT_TRUE(w->bannerAnimasyonu->isValid());
    EXPECT_EQ(w->banner->movie(), w->bannerAnimasyonu);
    // The advert count the window keeps equals what AcilisReklamAdet returned.
    EXPECT_EQ(w->_acilisadet, adverts);
    const QStringList captions = tabCaptions(*w);
    // Each caption becomes "<count>=<name>"; the campaign tab's name shortens to "Kampanyalı".
    EXPECT_EQ(captions[1], n(0) + QStringLiteral("=Sepet"));
    EXPECT_EQ(captions[4], n(1) + QStringLiteral("=Yeni Stoklar"));
    EXPECT_EQ(captions[5], n(2) + QStringLiteral("=Kampanyalı"));
    EXPECT_EQ(captions[6], n(3) + QStringLiteral("=Duyurular"));
    // The balance is read as a double, unlike the four integer counts.
    EXPECT_EQ(captions[7], QString::number(counts.toDouble(0, 4)) + QStringLiteral("=Bakiyeler"));

    // The announcements tab shows as many rows as its count said.
    QSignalSpy shown(w->duyurular, &communication::Duyurular::yuklendi);
    w->sPageControl1->setCurrentWidget(w->sTabSheetduyuru);
    ASSERT_TRUE(shown.wait(30000));
    EXPECT_EQ(w->duyurular->cxGridduyuru->rowCount(), counts.toInt(0, 3));
}

TEST_F(MainWindow, StartUpAgainstAStoppedServerReportsEachStepOnce) {
    auto w = window(0);
    w->show();
    // Stopped after the window exists, so every start-up step meets a dead connection.
    server.stop();
    bool advertsShown = false;
    test::whenShown<communication::Tacilisreklam>(
        [&](communication::Tacilisreklam*) { advertsShown = true; });
    w->baslangicSirasi();
    // Five boxes, one for each step, within 90 s for the connection attempts to fail.
    ASSERT_TRUE(watcher.waitFor(5, 90000));
    // A short extra wait, so a sixth box would show up in texts().
    QTest::qWait(300);
    EXPECT_EQ(watcher.texts(),
              QStringList(5, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")));
    EXPECT_EQ(w->kullanicilbl->text(), QStringLiteral("DEMO"));
    EXPECT_FALSE(w->kurlabel->isVisible());
    // The advert count stays 0, so no adverts window follows.
    EXPECT_EQ(w->_acilisadet, 0);
    EXPECT_FALSE(advertsShown);
    EXPECT_EQ(tabCaptions(*w)[1], QStringLiteral("Sepet"));
}

// The start-up may end while the quit question is open: the adverts then wait for the
// answer, opening after "Hayır" and not on top of the question.
TEST_F(MainWindow, AdvertsWaitForTheAnswerToTheQuitQuestion) {
    // The relay forwards to the server but holds BalonGetir replies until release(), pausing
    // start-up at that step.
    test::HoldingRelay relay(server.port(), {QStringLiteral("BalonGetir")});
    auto w = window(0);
    // The window talks to the relay, not the server directly.
    w->bagc().setPort(QString::number(relay.serverPort()));
    w->show();
    bool asking = false, shownWhileAsking = false, shown = false;
    test::whenShown<communication::Tacilisreklam>([&](communication::Tacilisreklam* a) {
        shown = true;
        shownWhileAsking = asking;
        a->Button1xxx->click();
    });
    w->baslangicSirasi();
    // One held call means start-up has reached the count step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.heldCount() == 1; }, 30000));

    // The watcher leaves the quit question open so the timer below can answer it.
    watcher.setHolding(true);
    QString question;
    // close() blocks inside the question's own event loop; this zero-delay timer runs within that
    // loop while the box is open.
    QTimer::singleShot(0, w.get(), [&] {
        QMessageBox* box = nullptr;
        QTest::qWaitFor(
            [&] {
                // The visible message box among the top-level windows is the quit question.
                for (QWidget* t : QApplication::topLevelWidgets()) {
                    if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible())
                        box = b;
                }
                return box != nullptr;
            },
            10000);
        if (!box)
            return;
        question = box->text();
        // The last step's answer comes while the question is open; the steps end beneath it.
        asking = true;
        relay.release();
        // Once the basket caption gains its count, the last step has run beneath the open
        // question.
        QTest::qWaitFor([&] { return tabCaptions(*w)[1] != QStringLiteral("Sepet"); }, 10000);
        QTest::qWait(300);
        asking = false;
        // Answering "Hayır" closes the question, after which the waiting adverts may open.
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == QStringLiteral("Hayır"))
                b->click();
        }
    });
    // Returns only after the timer has answered the question.
    w->close();
    EXPECT_EQ(question, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(shownWhileAsking);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 10000)) << "the adverts after the answer";
    EXPECT_TRUE(exits.empty());
}

TEST_F(MainWindow, ContentStepsKeepWhatTheyCannotReplace) {
    auto w = window(0);
    w->show();
    // A blank news text empties the line, which keeps running.
    w->KayanYaziKoy(QStringLiteral("eski"));
    // Whitespace only, including tab and line breaks, counts as blank.
    w->KayanYaziKoy(QStringLiteral("  \t \r\n"));
    EXPECT_TRUE(w->kayanyazi->items().isEmpty());
    EXPECT_TRUE(w->kayanyazi->isRunning());
    // A banner announced with 5 000 bytes of which 4 096 arrive is no banner; neither are
    // bytes that are no GIF.
    EXPECT_TRUE(app::AcilisAdimlari::BannerBaytlari(QByteArray(4096, 'G'), 5000).isEmpty());
    EXPECT_EQ(app::AcilisAdimlari::BannerBaytlari(QByteArray(5000, 'G'), 5000).size(), 5000);
    EXPECT_EQ(app::AcilisAdimlari::BannerBaytlari(QByteArray(1024, 'G'), 1024).size(), 1024);
    const QPixmap before = w->banner->pixmap();
    // A GIF header followed by junk gives no valid movie; BannerKoy then leaves the pointer null
    // and the old pixmap (same cacheKey) in place.
    w->BannerKoy(QByteArray("GIF89a kırık"));
    EXPECT_EQ(w->bannerAnimasyonu, nullptr);
    EXPECT_EQ(w->banner->pixmap().cacheKey(), before.cacheKey());
    // Count captions of a row; a balance count that is no whole number shows no badge.
    platform::MemTable row;
    row.beginBuild();
    for (const char* name : {"SEPET", "YENISTOK", "KAMPANYALI", "DUYURU"})
        row.addColumn(QLatin1String(name), platform::FieldType::Int32);
    row.addColumn(QStringLiteral("BAKIYE"), platform::FieldType::Double);
    row.endColumns();
    for (int col = 0; col < 4; ++col)
        row.appendInt(col, std::array{12, 0, 7, 3}[std::size_t(col)]);
    row.appendReal(4, 2.5);
    row.endRow();
    row.endBuild();
    app::AcilisAdimlari::SayilariYaz(*w, service::TabCounts::oku(row, 0));
    const QStringList captions = tabCaptions(*w);
    // A zero count still shows as "0=", and 2.5 is written "2,5".
    EXPECT_EQ(captions.mid(4, 4),
              (QStringList{QStringLiteral("0=Yeni Stoklar"), QStringLiteral("7=Kampanyalı"),
                           QStringLiteral("3=Duyurular"), QStringLiteral("2,5=Bakiyeler")}));
    EXPECT_EQ(captions[1], QStringLiteral("12=Sepet"));
    // "2,5" is no whole number, so the parsed badge count is 0.
    EXPECT_EQ(platform::parseCountCaption(captions[7]).sayi, 0);
    // No adverts: no window.
    w->_acilisadet = 0;
    bool advertsShown = false;
    test::whenShown<communication::Tacilisreklam>(
        [&](communication::Tacilisreklam*) { advertsShown = true; });
    w->ReklamlariGoster();
    QTest::qWait(100);
    EXPECT_FALSE(advertsShown);
}

TEST_F(MainWindow, SearchTermsOpenTheirListOrSearchTheStock) {
    auto w = window(0);
    w->show();
    // Exact keywords switch tabs instead of searching.
    w->AramayaGit(QStringLiteral("#KAMPANYA#"));
    EXPECT_EQ(w->sPageControl1->currentWidget(), w->skampanyali);
    w->AramayaGit(QStringLiteral("#YENİ#"));
    EXPECT_EQ(w->sPageControl1->currentWidget(), w->syeniler);
    // Exact and case-sensitive: anything else is a stock search with the term as it is.
    for (const QString& term : {QStringLiteral(" #KAMPANYA#"), QStringLiteral("#yeni#"),
                                QStringLiteral("#YENI#"), QStringLiteral("balata")}) {
        // Created before the call, so a finished search is caught for each term.
        QSignalSpy searched(w->stokListesi, &catalogue::StokListesi::aramaBitti);
        w->AramayaGit(term);
        // The search box keeps its text in upper case, blanks and all.
        EXPECT_EQ(w->araedit->text(), platform::typedUpperCase(term));
        EXPECT_EQ(w->sPageControl1->currentWidget(), w->sstoklistesi);
        ASSERT_TRUE(searched.wait(30000)) << term.toStdString();
    }
}
