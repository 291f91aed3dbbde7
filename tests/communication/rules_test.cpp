// The text rules of the published content and the mail: picture texts, comma text of a mail's
// lines, the download's progress line, its chunked copy and the names it may save under.
#include <gtest/gtest.h>

#include <QBuffer>

#include "communication/ResimMetni.h"
#include "communication/Tbelgeindir.h"
#include "platform/CommaText.h"

using namespace kv;
using communication::Tbelgeindir;

// Hex digit pairs become bytes, in upper or lower case, and a final lone digit becomes one byte:
// "41424" gives 41, 42, 04. A pair holding a non-digit ends the decoding and is dropped whole, so
// "4 41" gives nothing.
TEST(PictureText, DecodesPairsAndALastSingleDigit) {
    const struct {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"", QByteArray()},
        {"41424", QByteArray("\x41\x42\x04", 3)},
        {"ffD8fFe0", QByteArray("\xff\xd8\xff\xe0", 4)},
        {"0", QByteArray(1, '\0')},
        {"41G2", QByteArray("\x41", 1)},  // ends at the first character that is no digit
        {"4 41", QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(communication::ResimCoz(QString::fromLatin1(c.text)), c.bytes) << c.text;
}

// A line is quoted when it holds a blank, comma, quote or control character, and inner quotes are
// doubled. Letters outside ASCII need no quotes. A lone empty line is written as "", while empty
// lines among others leave nothing between the commas.
TEST(CommaText, QuotesLinesWithBlanksCommasQuotesAndControls) {
    const struct {
        QStringList lines;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{QString()}, "\"\""},
        {{QStringLiteral("Merhaba"), QStringLiteral("fiyat listesi")}, "Merhaba,\"fiyat listesi\""},
        {{QStringLiteral("a"), QString(), QStringLiteral("b")}, "a,,b"},
        {{QStringLiteral("a,b")}, "\"a,b\""},
        {{QStringLiteral("12\" jant")}, "\"12\"\" jant\""},
        {{QStringLiteral("sekme\tvar")}, "\"sekme\tvar\""},
        {{QStringLiteral("Şişli")}, "Şişli"},
        {{QString(), QString()}, ","},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::commaText(c.lines), QString::fromUtf8(c.text)) << c.text;
}

TEST(CommaText, TheLinesOfAnEditsText) {
    // A trailing line break adds no empty line, and both \n and \r\n end a line.
    EXPECT_EQ(platform::textLines(QString()), QStringList());
    EXPECT_EQ(platform::textLines(QStringLiteral("\n")), QStringList{QString()});
    EXPECT_EQ(platform::textLines(QStringLiteral("bir\niki üç\n")),
              (QStringList{QStringLiteral("bir"), QStringLiteral("iki üç")}));
    EXPECT_EQ(platform::textLines(QStringLiteral("a\r\n\r\nb")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST(Download, ProgressLineInTurkishForm) {
    // The percentage is rounded down, and sizes are bytes over 1048576 with two decimals and a
    // comma. For example, 1023 of 1024 is 99.9%, giving %99, and both sizes round to 0,00.
    EXPECT_EQ(Tbelgeindir::ilerlemeMetni(1572864, 3145728),
              QStringLiteral("Bilgi: %50  İndirilen: 1,50/3,00 Mb"));
    // The percentage drops its remainder.
    EXPECT_EQ(Tbelgeindir::ilerlemeMetni(1023, 1024),
              QStringLiteral("Bilgi: %99  İndirilen: 0,00/0,00 Mb"));
}

TEST(Download, CopiesInChunksUntilAShortRead) {
    const struct {
        int bytes;
        int reads;  // progress reports, one per read
    } cases[] = {{0, 1}, {1024, 2}, {1025, 2}, {9216, 10}, {10000, 10}};
    for (const auto& c : cases) {
        QByteArray data(c.bytes, 'x');
        for (int i = 0; i < c.bytes; ++i)
            data[i] = char(i * 31);
        QBuffer b(&data);
        b.open(QIODevice::ReadOnly);
        std::vector<qint64> seen;
        const QByteArray got = Tbelgeindir::parcaParcaOku(b, [&](qint64 n) { seen.push_back(n); });
        EXPECT_EQ(got, data) << c.bytes;
        EXPECT_EQ(int(seen.size()), c.reads) << c.bytes;
        EXPECT_EQ(seen.back(), c.bytes);
    }
}

// Blanks, Turkish letters and "..pdf" are allowed. Empty or blank names, "." and "..", any slash
// or backslash, a drive colon and control characters are refused.
TEST(Download, OnlyPlainFileNamesAreSaved) {
    for (const char* ok : {"fiyat-listesi.pdf", "Katalog 2027.xls", "ŞUBAT FİYATLARI.pdf", "..pdf"})
        EXPECT_TRUE(Tbelgeindir::duzDosyaAdi(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"", " ", ".", "..", "../fiyat.pdf", "alt/fiyat.pdf", "alt\\fiyat.pdf",
                            "/etc/passwd", "C:\\fiyat.pdf", "c:fiyat.pdf", "sat\nir.pdf"})
        EXPECT_FALSE(Tbelgeindir::duzDosyaAdi(QString::fromUtf8(bad))) << bad;
}
