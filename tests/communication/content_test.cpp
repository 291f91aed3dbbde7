// The published content in its windows against the real server's demo content: the
// announcements tab, the opening adverts window and the files tab with a real download.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "communication/Dosyalar.h"
#include "communication/Duyurular.h"
#include "communication/ResimMetni.h"
#include "communication/Tacilisreklam.h"
#include "communication/Tbelgeindir.h"
#include "remote/TServerMethods1Client.h"
#include "support/DialogWatcher.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;
using namespace kv::communication;

namespace {

// Each test gets a connection signed in as the dealer workstation against the test server, a proxy
// over that connection and a result record naming the dealer account and workstation.
class Content : public test::ServerTest {
  protected:
    // Host and port are set before signing in and opening, and the proxy is made last, over the
    // opened connection.
    void SetUp() override {
        test::ServerTest::SetUp();
        bagc.setHostName(server.host());
        bagc.setPort(QString::number(server.port()));
        test::signIn(bagc, test::kDealerWorkstation);
        bilgi.setADI(QStringLiteral("DEMO"));
        bilgi.setCARINO(test::kDealerAccount);
        bilgi.setBILGISAYARID(QString::fromLatin1(test::kDealerWorkstation));
        bagc.open();
        proxy = std::make_unique<remote::TServerMethods1Client>(&bagc);
    }
    // Clears the file opener, so a hook that captures a test's locals by reference is not left
    // behind once that test ends.
    void TearDown() override { Tbelgeindir::setDosyaAcici({}); }
    int admin(const QStringList& args) const {
        // Starts at -1, so a run that never sets the exit code reads as -1, not 0.
        int code = -1;
        server.admin(args, &code);
        return code;
    }
    // The adverts as the server lists them: title and term by position.
    std::vector<remote::TAcilisEkran> adverts() {
        // Asks for the count first, then fetches each advert by index from 0 to count − 1.
        std::vector<remote::TAcilisEkran> out;
        for (int i = 0, n = proxy->AcilisReklamAdet(); i < n; ++i)
            out.push_back(*proxy->AcilisREklamVer(i));
        return out;
    }

    remote::ServerConnection bagc;
    remote::TSonucBilgisi bilgi;
    std::unique_ptr<remote::TServerMethods1Client> proxy;
    test::DialogWatcher watcher;
};

bool waitLoaded(QObject* o, const char* signal, int timeout = 30000) {
    // The spy is made inside the call, so only a signal emitted after the call counts; the result
    // is false if none arrives within the timeout in milliseconds.
    QSignalSpy spy(o, signal);
    return spy.wait(timeout);
}

}  // namespace

TEST_F(Content, AnnouncementsArePictureRowsThatFollowTheirTerms) {
    const auto* published = proxy->AcilisEkranlarVer2();
    ASSERT_TRUE(published);
    const auto expected = published->Ekranlar();
    ASSERT_GE(expected.size(), 2u);

    QLabel wait;
    // The tab is given the wait label and the connection.
    Duyurular tab({&wait, &bagc});
    tab.resize(700, 500);
    tab.show();
    QSignalSpy loaded(&tab, &Duyurular::yuklendi);
    // Showing the tab starts the load; the grid stays disabled until yuklendi fires.
    tab.sTabSheetduyuruShow();
    EXPECT_FALSE(tab.cxGridduyuru->isEnabled());
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(tab.cxGridduyuru->isEnabled());
    EXPECT_FALSE(wait.isVisible());
    ASSERT_EQ(tab.cxGridduyuru->rowCount(), int(expected.size()));
    for (int r = 0; r < int(expected.size()); ++r) {
        const auto& e = expected[std::size_t(r)];
        EXPECT_EQ(tab.cxGridduyuru->item(r, Duyurular::Baslik)->text(), e.Baslik());
        EXPECT_EQ(tab.cxGridduyuru->item(r, Duyurular::Arama)->text(), e.Arama());
        QPixmap want;
        // Each row's picture is decoded with ResimCoz and compared only by its pixel size.
        ASSERT_TRUE(want.loadFromData(ResimCoz(e.Resim())));
        const auto got =
            tab.cxGridduyuru->item(r, Duyurular::Duyuru)->data(Qt::DecorationRole).value<QPixmap>();
        EXPECT_EQ(got.size(), want.size());
    }
    // Only the picture column stays visible, and each row is 405 pixels high.
    EXPECT_TRUE(tab.cxGridduyuru->isColumnHidden(Duyurular::Baslik));
    EXPECT_TRUE(tab.cxGridduyuru->isColumnHidden(Duyurular::Arama));
    EXPECT_EQ(tab.cxGridduyuru->rowHeight(0), 405);

    // A row without a picture still follows its term; a blank term follows nothing.
    QSignalSpy follow(&tab, &Duyurular::aramayaGit);
    // Two rows without a picture: the first has a term with a leading space, the second a term of
    // spaces only.
    tab.satirlariKoy({{QByteArray(), QStringLiteral("Resimsiz"), QStringLiteral(" balata")},
                      {QByteArray(), QStringLiteral("Boş"), QStringLiteral("  ")}});
    tab.cxGridduyuru->setCurrentCell(0, 0);
    tab.cxGridduyuruBandedDuyuruDblClick();
    tab.cxGridduyuru->setCurrentCell(1, 0);
    tab.cxGridduyuruBandedDuyuruDblClick();
    // Only the first double click emits aramayaGit, and the term arrives untrimmed, leading space
    // included.
    ASSERT_EQ(follow.size(), 1);
    EXPECT_EQ(follow.front().front().toString(), QStringLiteral(" balata"));

    // With the server gone the rows stay and the connection message follows.
    server.stop();
    // With the server stopped, the reload ends in the connection message, and the two rows set
    // above are kept.
    tab.sTabSheetduyuruShow();
    ASSERT_TRUE(watcher.waitFor(1, 60000));
    EXPECT_EQ(watcher.texts(),
              QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")});
    EXPECT_EQ(tab.cxGridduyuru->rowCount(), 2);
    EXPECT_TRUE(tab.cxGridduyuru->isEnabled());
}

TEST_F(Content, AdvertsPageWithinTheCountAndAClickFollowsTheTerm) {
    const auto list = adverts();
    ASSERT_GE(list.size(), 3u);
    Tacilisreklam w(nullptr);
    QSignalSpy loaded(&w, &Tacilisreklam::yuklendi);
    // Ac starts loading the first advert.
    w.Ac(nullptr, bilgi, bagc);
    w.show();
    ASSERT_TRUE(loaded.wait(30000));
    const QString n = QString::number(list.size());
    // Label2 shows the position, then " / ", then the server's count.
    EXPECT_EQ(w.Label2->text(), QStringLiteral("1 / ") + n);
    EXPECT_EQ(w.Label1->text(), list[0].Baslik());
    EXPECT_EQ(w.arama, list[0].Arama());
    EXPECT_FALSE(w.cxImage1->pixmap().isNull());

    // Left on the first does nothing; right pages on, up to the last and no further.
    QTest::keyClick(&w, Qt::Key_Left);
    EXPECT_EQ(w.sirasi, 1);
    for (int i = 2; i <= int(list.size()); ++i) {
        // A right arrow moves the counter at once and starts a load; a second press during that
        // load changes nothing, so after yuklendi the position is i.
        QTest::keyClick(&w, Qt::Key_Right);
        EXPECT_EQ(w.Label2->text(), QString::number(i) + QStringLiteral(" / ") + n);
        EXPECT_TRUE(w.yukleniyor());
        QTest::keyClick(&w, Qt::Key_Right);  // ignored while loading
        ASSERT_TRUE(loaded.wait(30000));
        EXPECT_EQ(w.sirasi, i);
        EXPECT_EQ(w.Label1->text(), list[std::size_t(i - 1)].Baslik());
        EXPECT_EQ(w.arama, list[std::size_t(i - 1)].Arama());
    }
    // On the last advert this button neither moves on nor starts a load.
    w.Button2->click();
    EXPECT_EQ(w.sirasi, int(list.size()));
    EXPECT_FALSE(w.yukleniyor());

    // The count follows the server's: one advert withdrawn, the next load says so.
    ASSERT_EQ(admin({QStringLiteral("remove-advert"), QString::number(list[0].SiraNo())}), 0);
    // From the last of n adverts this steps back to position n − 1, and that load finds only n − 1
    // adverts: with 3 adverts the label reads "2 / 2".
    w.Button1->click();
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(w.Label2->text(), QString::number(list.size() - 1) + QStringLiteral(" / ") +
                                    QString::number(list.size() - 1));

    // A key other than the arrows closes without following anything.
    QTest::keyClick(&w, Qt::Key_Space);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Content, APictureClickClosesAcceptedOnlyWithATerm) {
    const struct {
        const char* term;
        QDialog::DialogCode result;
    } cases[] = {{"#KAMPANYA#", QDialog::Accepted},
                 {"balata", QDialog::Accepted},
                 {"  ", QDialog::Rejected},
                 {"", QDialog::Rejected}};
    // A fresh window for each case; the term is set directly, with no load.
    for (const auto& c : cases) {
        Tacilisreklam w(nullptr);
        w.show();
        w.arama = QString::fromUtf8(c.term);
        // A click on the image hides the window in every case; only a term with something other
        // than spaces closes it accepted.
        QTest::mouseClick(w.cxImage1, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(w.result(), c.result) << c.term;
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(Content, TheFilesTabListsAndDownloadsToTheDesktop) {
    QTabWidget tabs;
    auto* page = new QWidget;
    tabs.addTab(page, QStringLiteral("Dosyalar"));
    QLabel wait;
    // The files view gets the tab widget, the wait label, the connection, the result record and a
    // null pointer, and sits on the tab's page.
    Dosyalar files({&tabs, &wait, &bagc, &bilgi, nullptr}, page);
    (new QVBoxLayout(page))->addWidget(&files);
    tabs.resize(900, 500);
    tabs.show();
    QSignalSpy loaded(&files, &Dosyalar::yuklendi);
    files.tabdosyalarShow();
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_EQ(files.dosyatable.rowCount(), 2);
    // The caption carries the row count before "=", here 2.
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("2=Dosyalar"));
    EXPECT_EQ(files.cxgriddosyalar->columnWidth(1), 679);
    EXPECT_EQ(files.cxgriddosyalar->columnWidth(files.butonKolonu), 113);

    std::vector<QString> opened;
    // Records the saved path rather than opening the file.
    Tbelgeindir::setDosyaAcici([&](const QString& p) { opened.push_back(p); });
    files.cxgriddosyalar->setCurrentTableRow(0);
    // "Hayır" opens nothing; "Evet" downloads the document as the server has it.
    watcher.setPress(QStringLiteral("Hayır"));
    files.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
    ASSERT_TRUE(watcher.waitFor(1));
    EXPECT_TRUE(QDir(env.desktopDir()).isEmpty());
    watcher.setPress(QStringLiteral("Evet"));
    files.cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick();
    // The second confirmation names the row's ACIKLAMA and asks with a CR-LF line break.
    ASSERT_EQ(watcher.seen().size(), 2);
    const QString description =
        files.dosyatable.toText(0, files.dosyatable.columnIndex(u"ACIKLAMA"));
    EXPECT_EQ(watcher.texts().back(), QStringLiteral("Belge: ") + description +
                                          QStringLiteral("\r\nİndirmek İstiyor musunuz ?"));
    qint64 size = 0;
    QString name;
    // The same document is fetched straight from the proxy by the row's SIRANO; name and size come
    // back through the out parameters, giving the bytes and name to compare with the saved file.
    const QByteArray* doc =
        proxy->BelgeIndir2(int(files.dosyatable.toInt(0, files.dosyatable.columnIndex(u"SIRANO"))),
                           size, name, bilgi.kopya());
    ASSERT_TRUE(doc);
    ASSERT_EQ(opened.size(), 1u);
    // Opened exactly once, under the server's file name in the desktop folder.
    EXPECT_EQ(opened[0], QDir(env.desktopDir()).filePath(name));
    QFile saved(opened[0]);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), *doc);

    // Every document withdrawn: the caption counts none, shown as Dosyalar without a badge.
    for (int r = 0; r < 2; ++r) {
        // The SIRANO values are read from the rows that are still loaded, before the reload
        // empties the table.
        ASSERT_EQ(admin({QStringLiteral("remove-document"),
                         files.dosyatable.toText(r, files.dosyatable.columnIndex(u"SIRANO"))}),
                  0);
    }
    files.tabdosyalarShow();
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(files.dosyatable.rowCount(), 0);
    // With no documents the caption still carries the count, 0.
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("0=Dosyalar"));
}
