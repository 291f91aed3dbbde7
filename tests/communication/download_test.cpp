// The download window on the answers a server can give: a short transfer, a name that would
// leave the desktop folder, nothing to fetch, a file that is already on the desktop.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "communication/Tbelgeindir.h"
#include "support/TestServer.h"

using namespace kv;
using communication::Tbelgeindir;

namespace {

class Download : public ::testing::Test {
  protected:
    void SetUp() override {
        Tbelgeindir::setDosyaAcici([this](const QString& yol) { opened.push_back(yol); });
    }
    void TearDown() override { Tbelgeindir::setDosyaAcici({}); }

    std::unique_ptr<Tbelgeindir> window() {
        remote::TSonucBilgisi b;
        b.setCARINO(1001);
        return std::unique_ptr<Tbelgeindir>(
            Tbelgeindir::Yeni(nullptr, b, QStringLiteral("Şubat Fiyat Listesi"), 1));
    }
    // Every file under the test's folders (the desktop and its neighbours).
    QStringList filesAround() const {
        QStringList all;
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
    EXPECT_FALSE(w->Panel1->isVisibleTo(w.get()));
    w->indirilenIsle(QByteArray(9216, 'x'), 10000, QStringLiteral("fiyat.pdf"));
    EXPECT_EQ(w->bilgi->text(), QStringLiteral("Belge İndirimede Hata"));
    EXPECT_TRUE(w->Panel1->isVisibleTo(w.get()));
    EXPECT_TRUE(w->indirildi);
    EXPECT_EQ(filesAround(), QStringList());
    EXPECT_TRUE(opened.empty());
}

TEST_F(Download, NamesThatWouldLeaveTheDesktopAreRefused) {
    const QString outside = QFileInfo(env.desktopDir()).path() + QStringLiteral("/disari.pdf");
    for (const QString& name :
         {QStringLiteral("../disari.pdf"), QStringLiteral("..\\disari.pdf"), outside,
          QStringLiteral(".."), QString(), QStringLiteral("alt/disari.pdf")}) {
        auto w = window();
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
    w->indirilenIsle(QByteArray(), 0, QString());
    EXPECT_EQ(w->bilgi->text(), QString());
    EXPECT_TRUE(w->sLabel1->text().endsWith(QStringLiteral("Lütfen Bekleyiniz...!")));
    EXPECT_TRUE(w->Panel1->isVisibleTo(w.get()));
}

TEST_F(Download, ADocumentReplacesTheFileOnTheDesktopAndIsOpened) {
    const QString path = QDir(env.desktopDir()).filePath(QStringLiteral("fiyat listesi.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("eski dosya");
    }
    QByteArray doc(1024, '\0');
    for (int i = 0; i < doc.size(); ++i)
        doc[i] = char(i * 7 + 3);
    auto w = window();
    w->indirilenIsle(doc, 1024, QStringLiteral("fiyat listesi.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), doc);
    EXPECT_EQ(opened, std::vector<QString>{path});
    EXPECT_EQ(w->sLabel1->text(),
              QStringLiteral("Belge: fiyat listesi.pdf\r\nMasaüstüne\r\nİndirildi"));
    EXPECT_EQ(w->bilgi->text(), QStringLiteral("Bilgi: %100  İndirilen: 0,00/0,00 Mb"));
    EXPECT_EQ(w->ProgressBar1->value(), 1024);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(filesAround(), QStringList{QStringLiteral("masaustu/fiyat listesi.pdf")});
}
