// The download window on the answers a server can give: a short transfer, a name that would
// leave the desktop folder, nothing to fetch, a name that a file on the desktop already has;
// and the notice of a saved document.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include "communication/Tbelgeindir.h"
#include "support/SignIn.h"
#include "support/TestServer.h"

using namespace kv;
using communication::Tbelgeindir;

namespace {

// No server here: each test builds a window and feeds indirilenIsle a transfer of its own, while
// the opener hook records paths instead of opening files.
class Download : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before any window is made, so every saved path lands in opened.
        Tbelgeindir::setDosyaAcici([this](const QString& yol) { opened.push_back(yol); });
    }
    void TearDown() override { Tbelgeindir::setDosyaAcici({}); }

    std::unique_ptr<Tbelgeindir> window() {
        remote::TSonucBilgisi b;
        b.setCARINO(1001);
        // The window is returned unshown and owned by the caller; 1 is the document number.
        return std::unique_ptr<Tbelgeindir>(
            Tbelgeindir::Yeni(nullptr, b, QStringLiteral("Şubat Fiyat Listesi"), 1));
    }
    // Every file under the test's folders (the desktop and its neighbours).
    QStringList filesAround() const {
        QStringList all;
        // Lists the desktop's parent folder and one level into each folder in it, as
        // "folder/name"; an empty list means nothing was written beside the desktop or inside it.
        QDir root(QFileInfo(env.desktopDir()).path());
        for (const QFileInfo& f :
             root.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (f.isDir()) {
                for (const QString& n : QDir(f.filePath()).entryList(QDir::Files))
                    all << f.fileName() + QLatin1Char('/') + n;
            } else {
                all << f.fileName();
            }
        }
        return all;
    }

    test::TestEnvironment env;
    std::vector<QString> opened;
};

}  // namespace

TEST_F(Download, AShortTransferSavesNothingAndOffersKapat) {
    auto w = window();
    EXPECT_EQ(w->sLabel1->text(),
              QStringLiteral("Belge: Şubat Fiyat Listesi\r\nİndiriliyor\r\nLütfen Bekleyiniz...!"));
    // isVisibleTo tests visibility within the window, which itself is never shown.
    EXPECT_FALSE(w->Panel1->isVisibleTo(w.get()));
    // 9216 of the 10000 bytes announced: an error, Panel1 shown, indirildi set and nothing saved
    // or opened.
    w->indirilenIsle(QByteArray(9216, 'x'), 10000, QStringLiteral("fiyat.pdf"));
    EXPECT_EQ(w->bilgi->text(), QStringLiteral("Belge İndirimede Hata"));
    EXPECT_TRUE(w->Panel1->isVisibleTo(w.get()));
    EXPECT_TRUE(w->indirildi);
    EXPECT_EQ(filesAround(), QStringList());
    EXPECT_TRUE(opened.empty());
}

TEST_F(Download, NamesThatWouldLeaveTheDesktopAreRefused) {
    const QString outside = QFileInfo(env.desktopDir()).path() + QStringLiteral("/disari.pdf");
    // Parent paths with either slash, an absolute path outside the desktop, "..", an empty name
    // and a name in a subfolder.
    for (const QString& name :
         {QStringLiteral("../disari.pdf"), QStringLiteral("..\\disari.pdf"), outside,
          QStringLiteral(".."), QString(), QStringLiteral("alt/disari.pdf")}) {
        auto w = window();
        // All 2048 announced bytes arrive, so only the name can be refused.
        w->indirilenIsle(QByteArray(2048, 'y'), 2048, name);
        EXPECT_TRUE(w->bilgi->text().startsWith(QStringLiteral("Hata: Dosya Adı Hatası: ")))
            << w->bilgi->text().toStdString();
        EXPECT_TRUE(w->Panel1->isVisibleTo(w.get()));
    }
    EXPECT_EQ(filesAround(), QStringList());
    EXPECT_TRUE(opened.empty());
}

TEST_F(Download, NothingToFetchEmptiesTheInformationLine) {
    auto w = window();
    w->bilgi->setText(QStringLiteral("önceki"));
    // Nothing received and nothing announced: the information line is emptied, and the waiting
    // text stays.
    w->indirilenIsle(QByteArray(), 0, QString());
    EXPECT_EQ(w->bilgi->text(), QString());
    EXPECT_TRUE(w->sLabel1->text().endsWith(QStringLiteral("Lütfen Bekleyiniz...!")));
    EXPECT_TRUE(w->Panel1->isVisibleTo(w.get()));
}

// A document is saved under its own name, or beside a different file of that name as
// "ad (2).uzantı", "ad (3).uzantı", ...; a file that already holds it is opened instead of a
// copy. The one on the desktop is opened and named in the notice.
TEST_F(Download, ADocumentNeverReplacesAnotherFileOfItsName) {
    QByteArray doc(1024, '\0');
    for (int i = 0; i < doc.size(); ++i)
        doc[i] = char(i * 7 + 3);
    const QByteArray other("eski dosya");
    struct Case {
        const char* name;                                  // from the server
        std::vector<std::pair<const char*, bool>> before;  // on the desktop: name, holds doc
        const char* saved;                                 // the one opened
        QStringList after;
    } cases[] = {
        {"fiyat listesi.pdf", {}, "fiyat listesi.pdf", {"fiyat listesi.pdf"}},
        {"fiyat listesi.pdf",
         {{"fiyat listesi.pdf", false}},
         "fiyat listesi (2).pdf",
         {"fiyat listesi (2).pdf", "fiyat listesi.pdf"}},
        {"fiyat listesi.pdf",
         {{"fiyat listesi.pdf", false}, {"fiyat listesi (2).pdf", false}},
         "fiyat listesi (3).pdf",
         {"fiyat listesi (2).pdf", "fiyat listesi (3).pdf", "fiyat listesi.pdf"}},
        {"fiyat listesi.pdf",
         {{"fiyat listesi.pdf", true}},
         "fiyat listesi.pdf",
         {"fiyat listesi.pdf"}},
        {"fiyat listesi.pdf",
         {{"fiyat listesi.pdf", false}, {"fiyat listesi (2).pdf", true}},
         "fiyat listesi (2).pdf",
         {"fiyat listesi (2).pdf", "fiyat listesi.pdf"}},
        {"BENIOKU", {{"BENIOKU", false}}, "BENIOKU (2)", {"BENIOKU", "BENIOKU (2)"}},
    };
    // Worked case: "fiyat listesi.pdf" and "fiyat listesi (2).pdf" both hold other content, so the
    // document goes to "(3)"; a name without an extension, "BENIOKU", gets " (2)" at its end.
    const QDir desktop(env.desktopDir());
    const auto read = [&](const QString& name) {
        QFile f(desktop.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.saved);
        // Every case starts from an empty desktop and an empty opened list.
        for (const QString& n : desktop.entryList(QDir::Files))
            QFile::remove(desktop.filePath(n));
        opened.clear();
        for (const auto& [name, same] : c.before) {
            QFile f(desktop.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(same ? doc : other);
        }
        auto w = window();
        w->indirilenIsle(doc, 1024, QString::fromUtf8(c.name));
        const QString saved = QString::fromUtf8(c.saved);
        EXPECT_EQ(opened, std::vector<QString>{desktop.filePath(saved)});
        EXPECT_EQ(w->sLabel1->text(), QStringLiteral("Belge: ") + saved +
                                          QStringLiteral("\r\nMasaüstüne\r\nİndirildi"));
        // Sorted by name and compared whole, so this also proves no extra copy was written.
        EXPECT_EQ(desktop.entryList(QDir::Files, QDir::Name), c.after);
        EXPECT_EQ(read(saved), doc);
        // Every file that was there before keeps its own content.
        for (const auto& [name, same] : c.before)
            EXPECT_EQ(read(QString::fromUtf8(name)), same ? doc : other) << name;
        // 1024 bytes is about 0,001 MB, which shows as 0,00 to two places, beside %100.
        EXPECT_EQ(w->bilgi->text(), QStringLiteral("Bilgi: %100  İndirilen: 0,00/0,00 Mb"));
        EXPECT_EQ(w->ProgressBar1->value(), 1024);
        EXPECT_TRUE(w->indirildi);
    }
}

// Against the real server: shown, the window fetches a published document, saves it on the
// desktop and keeps its notice up with "Kapat" to be read; then it closes itself.
TEST(DownloadFromServer, TheNoticeStaysUpToBeReadThenTheWindowClosesItself) {
    test::TestServer server;
    server.start();
    test::TestEnvironment env;
    env.pointAt(server);
    std::vector<QString> opened;
    Tbelgeindir::setDosyaAcici([&](const QString& yol) { opened.push_back(yol); });
    remote::ServerConnection bagc;
    bagc.setHostName(server.host());
    bagc.setPort(QString::number(server.port()));
    test::signIn(bagc, test::kDealerWorkstation);
    remote::TSonucBilgisi b;
    b.setCARINO(test::kDealerAccount);
    // Takes the published document with the lowest sirano, along with its stored file name.
    const int sirano = server.query(QStringLiteral("SELECT min(sirano) FROM belgeler")).toInt();
    const QString name = server.query(
        QStringLiteral("SELECT dosya_adi FROM belgeler WHERE sirano = %1").arg(sirano));
    std::unique_ptr<Tbelgeindir> w(
        Tbelgeindir::Yeni(nullptr, b, QStringLiteral("Fiyat Listesi"), sirano));
    // The window uses a copy of the signed-in connection; showing it starts the fetch.
    w->bag = bagc.clone();
    QSignalSpy ended(w.get(), &Tbelgeindir::bitti);
    QSignalSpy finished(w.get(), &QDialog::finished);
    w->show();
    // bitti comes once the file is saved, while the window is still up with Panel1 and finished
    // has not yet fired.
    ASSERT_TRUE(ended.wait(30000));
    const QString saved = QDir(env.desktopDir()).filePath(name);
    EXPECT_EQ(opened, std::vector<QString>{saved});
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->Panel1->isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(w->sLabel1->text(),
              QStringLiteral("Belge: ") + name + QStringLiteral("\r\nMasaüstüne\r\nİndirildi"));
    // Later the window closes itself, accepted, with no button pressed.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    // The hook captures this test's local list by reference, so it is cleared before that list
    // goes out of scope.
    Tbelgeindir::setDosyaAcici({});
}
