// The content the distributor publishes through the administration commands: the news line
// and the banner picture, as the client fetches them on the real server.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "OrderFixture.h"

using namespace kv;

namespace {

class Content : public test::OrderFixture {
  protected:
    // The code starts at -1, so a call that never sets it counts as a failure, since only 0
    // passes.
    int admin(const QStringList& args) const {
        int code = -1;
        server.admin(args, &code);
        return code;
    }
    QByteArray banner(qint64& size) {
        // A null pointer gives an empty array. `size` keeps whatever the call wrote into it.
        const QByteArray* gif = proxy->BannerResimVer(size);
        return gif ? *gif : QByteArray();
    }
};

}  // namespace

TEST_F(Content, TheNewsLineIsWhatWasPublishedUntilWithdrawn) {
    EXPECT_EQ(proxy->KayanYaziGetir(), QString());
    const QString haber =
        QStringLiteral("<b>Yeni kampanya:</b> Fren balatalarında %20 indirim — Şubat sonuna dek!");
    ASSERT_EQ(admin({QStringLiteral("set-news-line"), haber}), 0);
    EXPECT_EQ(proxy->KayanYaziGetir(), haber);
    ASSERT_EQ(admin({QStringLiteral("set-news-line"), QString()}), 0);
    EXPECT_EQ(proxy->KayanYaziGetir(), QString());
    // A 4001-character line is refused, and the withdrawn empty line stays.
    EXPECT_NE(admin({QStringLiteral("set-news-line"), QString(4001, QLatin1Char('x'))}), 0);
    EXPECT_EQ(proxy->KayanYaziGetir(), QString());
}

TEST_F(Content, TheBannerIsTheGifAsPublishedWithItsSize) {
    // Starting at -1 shows that the call itself writes the 0 checked below.
    qint64 size = -1;
    EXPECT_EQ(banner(size), QByteArray());
    EXPECT_EQ(size, 0);

    QTemporaryDir dir;
    // Writes the bytes to a file in the temporary directory and returns its path. A failed open is
    // reported, but the path is still returned.
    const auto file = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    // The "GIF89a" header's 6 bytes plus 4994 filler bytes of char(i * 7) make exactly 5000 bytes.
    QByteArray gif("GIF89a");
    for (int i = 0; gif.size() < 5000; ++i)
        gif.append(char(i * 7));
    ASSERT_EQ(admin({QStringLiteral("set-banner"), file("afis.gif", gif)}), 0);
    EXPECT_EQ(banner(size), gif);
    EXPECT_EQ(size, 5000);

    // Refused, and the banner stays: not a GIF, too large, no such file.
    const QStringList refused = {file("afis.png", QByteArray("\x89PNG\r\n\x1a\n1234")),
                                 file("buyuk.gif", "GIF87a" + QByteArray(2 * 1024 * 1024, 'x')),
                                 dir.filePath(QStringLiteral("yok.gif"))};
    for (const QString& f : refused) {
        // Streaming the path makes a failing case name its file.
        EXPECT_NE(admin({QStringLiteral("set-banner"), f}), 0) << f.toStdString();
        EXPECT_EQ(banner(size), gif);
    }
    // "--clear" removes the banner, and the reported size returns to 0.
    ASSERT_EQ(admin({QStringLiteral("set-banner"), QStringLiteral("--clear")}), 0);
    EXPECT_EQ(banner(size), QByteArray());
    EXPECT_EQ(size, 0);
}
