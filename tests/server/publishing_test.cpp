// What the distributor publishes with the administration commands and the client fetches:
// announcements and opening adverts with their JPEG pictures, the counts on the main window's
// tabs, and documents kept as files beside the database; on the real server.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "OrderFixture.h"
#include "remote/RemoteError.h"
#include "remote/mobilstokunit.h"
#include "support/ChildProcess.h"

using namespace kv;

namespace {

// -1 marks an Outcome that run() has not filled.
struct Outcome {
    int code = -1;
    QString out, err;
};

// A picture of the given size and colour, as a JPEG file holds it.
QByteArray jpeg(int w, int h, const QColor& color) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    // A white dot in each column at row x × 7 modulo h, so the picture is not one flat colour;
    // with h = 400, column 60 gets row 20.
    for (int x = 0; x < w; ++x)
        img.setPixelColor(x, (x * 7) % h, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90; a failed encode fails the test but still returns whatever bytes were written.
    EXPECT_TRUE(img.save(&buffer, "JPEG", 90));
    return bytes;
}

// Every byte value, over and over: a file whose every byte must arrive as it is.
QByteArray allBytes(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + i / 256) & 0xFF);
    return b;
}

// Commands run as a separate process on the same database file the test server uses, and each test
// then checks the change through the server's remote calls.
class Publishing : public test::OrderFixture {
  protected:
    // An administration command on the server's database: exit code, stdout and stderr.
    Outcome run(QStringList args) const {
        // The command word stays first and --db with the path goes right after it:
        // {"remove-advert", "7"} becomes {"remove-advert", "--db", path, "7"}.
        args.insert(1, QStringLiteral("--db"));
        args.insert(2, server.dbPath());
        test::ChildProcess p;
        // The program path comes from the KV_SERVER_EXE macro.
        p.start(QStringLiteral(KV_SERVER_EXE), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        // Exit code 0 means success, 1 a refusal with a "Hata: " message and 2 wrong use of the
        // command line, as the tests below expect.
        return {p.exitCode(), QString::fromUtf8(p.standardOutput()),
                QString::fromUtf8(p.standardError())};
    }
    // The number a publishing command reports ("Duyuru 7 yayında").
    int published(const QStringList& args) const {
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // If the output holds no such number the capture is empty and the result is 0, which the
        // callers reject with a greater-than check.
        static const QRegularExpression n(QStringLiteral(" (\\d+) yayında"));
        return n.match(r.out).captured(1).toInt();
    }
    // Writes the bytes into the test's temporary folder and returns the path; the file is closed
    // when f goes out of scope, before any command reads it.
    QString file(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The announcements as AcilisEkranlarVer2 answers them: number, title, term, picture.
    std::vector<remote::TAcilisEkran> announcements() {
        const remote::TAcilisEkranlariki* list = proxy->AcilisEkranlarVer2();
        // A null list reads as no announcements.
        return list ? list->Ekranlar() : std::vector<remote::TAcilisEkran>{};
    }
    // The adverts one by one, as the adverts window pages through them.
    std::vector<remote::TAcilisEkran> adverts() {
        std::vector<remote::TAcilisEkran> out;
        // The count first, then each advert by its 0-based index, as the client pages through
        // them.
        const int n = proxy->AcilisReklamAdet();
        for (int i = 0; i < n; ++i) {
            const remote::TAcilisEkran* e = proxy->AcilisREklamVer(i);
            EXPECT_NE(e, nullptr);
            // A null advert is recorded as a failure and skipped, so the size checks that follow
            // show the gap.
            if (e)
                out.push_back(*e);
        }
        return out;
    }
    // Everything publishing may change: the rows and the documents' folder.
    std::string state() const {
        // Both tables' rows, pictures as hex, plus the file names in the documents' folder; the
        // same text before and after a refused command shows nothing was written or deleted.
        return (server.query(QStringLiteral(
                    "SELECT sirano, tur, sira, baslik, arama, hex(resim) FROM acilis_ekranlari "
                    "UNION ALL SELECT sirano, aciklama, dosya_adi, saklanan, boyut, zaman FROM "
                    "belgeler ORDER BY 1, 2")) +
                QDir(server.dbPath() + QStringLiteral(".belgeler"))
                    .entryList(QDir::Files)
                    .join(QLatin1Char(',')))
            .toStdString();
    }
    // Documents live in a folder named after the database file with ".belgeler" added.
    QString documentFolder() const { return server.dbPath() + QStringLiteral(".belgeler"); }

    QTemporaryDir dir;
};

// One "title|term" line per screen, to compare order and content without the pictures.
std::string titles(const std::vector<remote::TAcilisEkran>& screens) {
    QStringList out;
    for (const auto& s : screens)
        out << s.Baslik() + QLatin1Char('|') + s.Arama();
    return out.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST_F(Publishing, TheDemoPublishesPicturesWithEveryKindOfSearchTermAndTwoRealDocuments) {
    // Announcements and adverts are checked the same way.
    for (const auto& screens : {announcements(), adverts()}) {
        ASSERT_GE(screens.size(), 3u);
        QStringList terms;
        for (const auto& s : screens) {
            terms << s.Arama();
            EXPECT_FALSE(s.Baslik().isEmpty());
            QImage img;
            // Resim holds the JPEG as hexadecimal text, two digits a byte; it must decode to a 600
            // × 400 picture.
            EXPECT_TRUE(img.loadFromData(QByteArray::fromHex(s.Resim().toLatin1()), "JPEG"))
                << s.Baslik().toStdString();
            EXPECT_EQ(img.size(), QSize(600, 400));
        }
        EXPECT_TRUE(terms.contains(QStringLiteral("#KAMPANYA#")));
        EXPECT_TRUE(terms.contains(QStringLiteral("#YENİ#")));
        // An empty term is among them, so a screen without a search is allowed.
        EXPECT_TRUE(terms.contains(QString()));
        // The plain terms find items of the demo catalogue.
        int searched = 0;
        // Terms starting with '#' and empty ones are not searched; every other term must find at
        // least one item through Kaveltrim for account 1001.
        for (const QString& term : terms) {
            if (term.isEmpty() || term.startsWith(QLatin1Char('#')))
                continue;
            ++searched;
            EXPECT_GT(proxy->Kaveltrim(term, login(1001)).rowCount(), 0) << term.toStdString();
        }
        EXPECT_GT(searched, 0);
    }

    const platform::MemTable& list = proxy->DosyaListesi();
    ASSERT_EQ(list.rowCount(), 2);
    const QString names = test::OrderFixture::rows(list, {QStringLiteral("DOSYAYOL")});
    // Each document must begin with the signature of its kind, the first of the list being the
    // PDF.
    const QByteArray magic[] = {QByteArray("%PDF-"),
                                QByteArray::fromHex("D0CF11E0A1B11AE1")};  // PDF, .xls
    const std::vector<int> numbers = {int(list.toInt(0, list.columnIndex(u"SIRANO"))),
                                      int(list.toInt(1, list.columnIndex(u"SIRANO")))};
    for (int i = 0; i < 2; ++i) {
        qint64 size = -1;
        QString adi;
        const QByteArray* bytes =
            proxy->BelgeIndir2(numbers[std::size_t(i)], size, adi, login(1001));
        ASSERT_NE(bytes, nullptr);
        EXPECT_TRUE(bytes->startsWith(magic[i])) << adi.toStdString();
        // The reported size equals the bytes received, and both files are over 2000 bytes.
        EXPECT_EQ(size, bytes->size());
        EXPECT_GT(size, 2000);
        // The download name is the DOSYAYOL of the same list row.
        EXPECT_EQ(adi, names.split(QLatin1Char('\n'))[i]);
    }
}

TEST_F(Publishing, AnnouncementsAndAdvertsAreThePicturesAsPublishedInTheirOrderUntilWithdrawn) {
    // The demo content is recorded first, so the checks below concern only what the commands add
    // and remove.
    const auto demoAnnouncements = announcements();
    const auto demoAdverts = adverts();
    const QByteArray red = jpeg(600, 400, QColor(200, 30, 30));
    // Different sizes and colours, so each picture can be told apart when it comes back.
    const QByteArray blue = jpeg(320, 200, QColor(20, 60, 200));

    // Without --position the announcement goes to the end; published() returns the number the
    // command reports.
    const int a = published({QStringLiteral("add-announcement"), file(QStringLiteral("a.jpg"), red),
                             QStringLiteral("--title"), QStringLiteral("Şubat Kampanyası"),
                             QStringLiteral("--search"), QStringLiteral("#KAMPANYA#")});
    // --position 1 puts this one first and moves the rest down by one.
    const int b =
        published({QStringLiteral("add-announcement"), file(QStringLiteral("b.jpg"), blue),
                   QStringLiteral("--title"), QStringLiteral("Öne Çıkan"),
                   QStringLiteral("--position"), QStringLiteral("1")});
    auto now = announcements();
    ASSERT_EQ(now.size(), demoAnnouncements.size() + 2);
    // "Öne Çıkan" went first, the other one last; the pictures come back byte for byte, two
    // hexadecimal digits a byte.
    EXPECT_EQ(now.front().SiraNo(), b);
    EXPECT_EQ(now.front().Baslik(), QStringLiteral("Öne Çıkan"));
    EXPECT_EQ(now.front().Arama(), QString());
    EXPECT_EQ(now.front().Resim(), QString::fromLatin1(blue.toHex()));
    EXPECT_EQ(now.back().SiraNo(), a);
    EXPECT_EQ(now.back().Arama(), QStringLiteral("#KAMPANYA#"));
    EXPECT_EQ(now.back().Resim().size(), 2 * red.size());
    EXPECT_EQ(QByteArray::fromHex(now.back().Resim().toLatin1()), red);
    // Between the two new ones the demo announcements keep their titles, terms and order.
    EXPECT_EQ(titles(std::vector<remote::TAcilisEkran>(now.begin() + 1, now.end() - 1)),
              titles(demoAnnouncements));
    EXPECT_EQ(adverts().size(), demoAdverts.size()) << "an announcement is no advert";

    // An advert at the second place: the count and the positions follow.
    const int c = published({QStringLiteral("add-advert"), file(QStringLiteral("c.jpg"), blue),
                             QStringLiteral("--title"), QStringLiteral("Yeni Akü Serisi"),
                             QStringLiteral("--search"), QStringLiteral("akü"),
                             QStringLiteral("--position"), QStringLiteral("2")});
    auto ads = adverts();
    ASSERT_EQ(ads.size(), demoAdverts.size() + 1);
    // Positions start at 1 but AcilisREklamVer counts from 0, so position 2 is ads[1]; the demo's
    // first advert stays at 0 and its second moves to 2.
    EXPECT_EQ(ads[1].SiraNo(), c);
    EXPECT_EQ(QByteArray::fromHex(ads[1].Resim().toLatin1()), blue);
    EXPECT_EQ(ads[1].Arama(), QStringLiteral("akü"));
    EXPECT_EQ(ads[0].Baslik(), demoAdverts[0].Baslik());
    EXPECT_EQ(ads[2].Baslik(), demoAdverts[1].Baslik());

    // Past either end there is no advert: a clear refusal.
    for (const int sira : {int(ads.size()), -1, 1000000}) {
        try {
            // One past the last index, a negative one and a far one: each must throw RemoteError
            // with HTTP 400 and a message naming the range 0 to size − 1 and the index sent.
            proxy->AcilisREklamVer(sira);
            ADD_FAILURE() << "an advert at " << sira;
        } catch (const remote::RemoteError& e) {
            EXPECT_EQ(e.httpStatus(), 400);
            EXPECT_EQ(e.message(),
                      QStringLiteral("Açılış reklamının sırası 0 ile %1 arasında olmalı, %2 geldi")
                          .arg(ads.size() - 1)
                          .arg(sira));
        }
    }

    // list-content shows them with their numbers; withdrawn, they are gone, and a number of
    // the other kind or a second withdrawal is refused with nothing changed.
    const Outcome listed = run({QStringLiteral("list-content")});
    // list-content prints kind, position, "#" with the number, title and term, separated by tabs,
    // as the expected fragments show.
    EXPECT_EQ(listed.code, 0);
    EXPECT_TRUE(listed.out.contains(QStringLiteral("duyuru\t1\t#%1\tÖne Çıkan").arg(b)))
        << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains(QStringLiteral("reklam\t2\t#%1\tYeni Akü Serisi\takü").arg(c)));
    // Withdrawing by number with the command of the right kind succeeds.
    EXPECT_EQ(run({QStringLiteral("remove-announcement"), QString::number(b)}).code, 0);
    EXPECT_EQ(run({QStringLiteral("remove-advert"), QString::number(c)}).code, 0);
    // Snapshot after the valid withdrawals, so the two refusals below are checked against it.
    const std::string before = state();
    // a is an announcement, so remove-advert refuses it and reports no advert with that number.
    const Outcome wrongKind = run({QStringLiteral("remove-advert"), QString::number(a)});
    EXPECT_EQ(wrongKind.code, 1);
    EXPECT_TRUE(wrongKind.err.contains(QStringLiteral("%1 numaralı açılış reklamı yok").arg(a)))
        << wrongKind.err.toStdString();
    // c is already gone, so a second withdrawal is refused too.
    EXPECT_EQ(run({QStringLiteral("remove-advert"), QString::number(c)}).code, 1);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(titles(adverts()), titles(demoAdverts));
    now = announcements();
    ASSERT_EQ(now.size(), demoAnnouncements.size() + 1);
    // Of the added screens only a is left, still at the end.
    EXPECT_EQ(now.back().SiraNo(), a);
}

TEST_F(Publishing, PicturesThatAreNoWholeJpegAndBadTitlesOrTermsAreRefused) {
    const QByteArray good = jpeg(200, 100, Qt::darkGreen);
    QImage png(20, 20, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    // The good JPEG without its last two bytes, 1 MiB of zeros, then "\xFF\xD9" put back: the case
    // expects the size refusal, over 1048576 bytes.
    QByteArray huge = good.left(good.size() - 2);
    huge.append(QByteArray(1024 * 1024, '\0')).append("\xFF\xD9");
    const QString ok = file(QStringLiteral("iyi.jpg"), good);
    const QString title = QStringLiteral("Başlık");

    // Each case gives the arguments after the command and a text the error message must contain.
    struct Case {
        QStringList args;
        QString reason;
    } cases[] = {
        {{file(QStringLiteral("resim.png"), pngBytes)}, QStringLiteral("JPEG dosyası olmalı")},
        {{file(QStringLiteral("resim.gif"), QByteArray("GIF89a\x01\x00\x01\x00"))},
         QStringLiteral("JPEG dosyası olmalı")},
        {{file(QStringLiteral("yazi.jpg"), QByteArray("merhaba"))},
         QStringLiteral("JPEG dosyası olmalı")},
        {{file(QStringLiteral("yarim.jpg"), good.left(good.size() / 2))},
         QStringLiteral("eksik ya da bozuk")},
        {{file(QStringLiteral("bos.jpg"), QByteArray())}, QStringLiteral("Resim dosyası boş")},
        {{file(QStringLiteral("buyuk.jpg"), huge)}, QStringLiteral("en çok 1048576 bayt")},
        {{dir.filePath(QStringLiteral("yok.jpg"))}, QStringLiteral("Dosya okunamadı")},
        {{ok, QStringLiteral("--title"), QStringLiteral("   ")},
         QStringLiteral("Başlık boş olamaz")},
        {{ok, QStringLiteral("--title"), QString(201, QLatin1Char('x'))},
         QStringLiteral("en çok 200 karakter")},
        {{ok, QStringLiteral("--search"), QString(101, QLatin1Char('a'))},
         QStringLiteral("Arama:")},
        {{ok, QStringLiteral("--position"), QStringLiteral("99")}, QStringLiteral("Sıra 1 ile")},
    };
    // Snapshot of rows and files before every refused attempt of both commands.
    const std::string before = state();
    for (const char* command : {"add-announcement", "add-advert"}) {
        for (const Case& c : cases) {
            QStringList args = {QString::fromLatin1(command)};
            args += c.args;
            // A title is added to any case without one, so each case fails only for its own flaw.
            if (!c.args.contains(QStringLiteral("--title")))
                args << QStringLiteral("--title") << title;
            const Outcome r = run(args);
            EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
            // Every refusal exits 1 with a message starting "Hata: ".
            EXPECT_TRUE(r.err.startsWith(QStringLiteral("Hata: ")) && r.err.contains(c.reason))
                << r.err.toStdString();
        }
        // Wrong use: no title, no picture, a position that is no number.
        for (const QStringList& args :
             {QStringList{ok}, QStringList{QStringLiteral("--title"), title},
              QStringList{ok, QStringLiteral("--title"), title, QStringLiteral("--position"),
                          QStringLiteral("birinci")}}) {
            // Wrong use of the command line exits 2: no title, no picture, or a position that is
            // no number.
            EXPECT_EQ(run(QStringList{QString::fromLatin1(command)} + args).code, 2);
        }
    }
    // No refused attempt of either command left a row or a file.
    EXPECT_EQ(state(), before);
    // The same picture with a proper title goes through.
    EXPECT_GT(published({QStringLiteral("add-advert"), ok, QStringLiteral("--title"), title}), 0);
}

TEST_F(Publishing, TheTabCountsAreTheRowCountsOfTheirListsForEveryAccount) {
    // Open balances and basket lines for the representative's two accounts.
    order(1001, {{item[0], 3, 100, 0}, {item[1], 2, 50, 10}});
    // Three basket lines for 1001 and one for 1002; the order above leaves 1001 with two open
    // balances.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(
            proxy->SepetEkle(login(1001), 1001, item[i], QString(), QString(), 1, 20, 10, 0, 0, 0),
            1);
    ASSERT_EQ(
        proxy->SepetEkle(login(1002), 1002, item[2], QString(), QString(), 4, 20, 10, 0, 0, 0), 1);
    // One more announcement, so the announcement count is checked after a change.
    ASSERT_GT(published({QStringLiteral("add-announcement"),
                         file(QStringLiteral("d.jpg"), jpeg(60, 40, Qt::gray)),
                         QStringLiteral("--title"), QStringLiteral("Bir duyuru daha")}),
              0);

    // kRep1Workstation for both 1001 and 1002, kRep2Workstation for 1003, kKind3Workstation for
    // 1002 and the dealer for 1001.
    struct Account {
        const char* workstation;
        int carino;
    } accounts[] = {{test::kRep1Workstation, 1001},
                    {test::kRep1Workstation, 1002},
                    {test::kRep2Workstation, 1003},
                    {test::kKind3Workstation, 1002},
                    {test::kDealerWorkstation, 1001}};
    for (const Account& a : accounts) {
        SCOPED_TRACE(a.carino);
        signInAs(a.workstation);
        // One row of five: four Int32 counts, then the number of balances as a Double.
        const platform::MemTable& t = proxy->BalonGetir(login(a.carino));
        ASSERT_EQ(t.rowCount(), 1);
        ASSERT_EQ(t.columnCount(), 5);
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(t.columnType(col), platform::FieldType::Int32);
        EXPECT_EQ(t.columnType(4), platform::FieldType::Double);
        // Each count must equal the row count of its list: basket, new items, campaign items,
        // announcements, and balances.
        const std::int64_t counts[] = {t.toInt(0, 0), t.toInt(0, 1), t.toInt(0, 2), t.toInt(0, 3)};
        const double balances = t.toDouble(0, 4);
        EXPECT_EQ(counts[0], proxy->SepetVer(a.carino).rowCount());
        EXPECT_EQ(counts[1], proxy->YenilerVer(a.carino).rowCount());
        EXPECT_EQ(counts[2], proxy->KampanyaliVer(a.carino, 0).rowCount());
        EXPECT_EQ(counts[3], std::int64_t(announcements().size()));
        EXPECT_EQ(balances, proxy->BakiyelerVer(a.carino).rowCount());
        EXPECT_GT(counts[1], 0);
        EXPECT_GT(counts[2], 0);
        EXPECT_GE(counts[3], 5);
        // For 1001 the lines added above fix the figures: 3 basket lines and 2 open balances.
        if (a.carino == 1001) {
            EXPECT_EQ(counts[0], 3);
            EXPECT_EQ(balances, 2);
        }
    }
    // The counts of an account the session may not act for are refused.
    signInAs(test::kRep1Workstation);
    try {
        proxy->BalonGetir(login(1003));
        ADD_FAILURE() << "counts of another representative's account";
    } catch (const remote::RemoteError& e) {
        // kRep1Workstation may not act for 1003, and the refusal comes as HTTP 403.
        EXPECT_EQ(e.httpStatus(), 403);
    }
}

TEST_F(Publishing, DocumentsAreListedAndDownloadedByteForByteUntilWithdrawn) {
    // 1024 and 10000 bytes holding every byte value.
    const QByteArray kb = allBytes(1024), big = allBytes(10000);
    // --name sets the download name; the second document, without it, keeps its source file's
    // name.
    const int first =
        published({QStringLiteral("add-document"), file(QStringLiteral("kaynak.bin"), kb),
                   QStringLiteral("--description"), QStringLiteral("Tam bir kilobayt"),
                   QStringLiteral("--name"), QStringLiteral("Başvuru Formu 2026.doc")});
    const int second =
        published({QStringLiteral("add-document"), file(QStringLiteral("katalog-ek.pdf"), big),
                   QStringLiteral("--description"), QStringLiteral("Katalog eki")});
    // Numbers grow with each document added.
    ASSERT_GT(second, first);

    const platform::MemTable& list = proxy->DosyaListesi();
    // The two demo documents come first, so mid(2) leaves the two new ones in the order they were
    // added.
    EXPECT_EQ(test::OrderFixture::rows(list, {QStringLiteral("SIRANO"), QStringLiteral("ACIKLAMA"),
                                              QStringLiteral("DOSYAYOL")})
                  .split(QLatin1Char('\n'))
                  .mid(2)
                  .join(QLatin1Char('\n')),
              QStringLiteral("%1|Tam bir kilobayt|Başvuru Formu 2026.doc\n"
                             "%2|Katalog eki|katalog-ek.pdf")
                  .arg(first)
                  .arg(second));
    // SIRANO must come as an Int32 column.
    EXPECT_EQ(list.columnType(list.columnIndex(u"SIRANO")), platform::FieldType::Int32);

    const struct {
        int sirano;
        QByteArray bytes;
        QString adi;
    } downloads[] = {{first, kb, QStringLiteral("Başvuru Formu 2026.doc")},
                     {second, big, QStringLiteral("katalog-ek.pdf")}};
    for (const auto& d : downloads) {
        qint64 size = -1;
        QString adi;
        // The download must equal the source byte for byte and carry the document's name.
        const QByteArray* bytes = proxy->BelgeIndir2(d.sirano, size, adi, login(1001));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(*bytes, d.bytes);
        EXPECT_EQ(size, d.bytes.size());
        EXPECT_EQ(adi, d.adi);
    }

    // Withdrawn, the document and its file are gone; so is a number that never was one.
    const int filesBefore = int(QDir(documentFolder()).entryList(QDir::Files).size());
    EXPECT_EQ(run({QStringLiteral("remove-document"), QString::number(first)}).code, 0);
    // Exactly one file leaves the folder with the withdrawn document.
    EXPECT_EQ(int(QDir(documentFolder()).entryList(QDir::Files).size()), filesBefore - 1);
    // A second withdrawal of the same number exits 1.
    EXPECT_EQ(run({QStringLiteral("remove-document"), QString::number(first)}).code, 1);
    // A withdrawn number, one never given, zero and a negative all give null, size 0 and an empty
    // name; adi starts as "x" to show it gets cleared.
    for (const int sirano : {first, 99999, 0, -4}) {
        qint64 size = -1;
        QString adi = QStringLiteral("x");
        EXPECT_EQ(proxy->BelgeIndir2(sirano, size, adi, login(1001)), nullptr);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(adi, QString());
    }
    // The withdrawn number is gone from the list too.
    EXPECT_FALSE(test::OrderFixture::rows(proxy->DosyaListesi(), {QStringLiteral("SIRANO")})
                     .split(QLatin1Char('\n'))
                     .contains(QString::number(first)));

    // A file gone from the folder behind the server's back reads as no document.
    ASSERT_TRUE(QFile::remove(
        QDir(documentFolder()).filePath(QStringLiteral("%1-katalog-ek.pdf").arg(second))));
    // The stored file is named "<number>-<name>" in the folder; with it removed, the row alone
    // gives no download.
    qint64 size = -1;
    QString adi;
    EXPECT_EQ(proxy->BelgeIndir2(second, size, adi, login(1001)), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(adi, QString());

    // Another account's login record is refused.
    try {
        qint64 size = 0;
        QString adi;
        // 1003 belongs to another representative, so the login record is refused with HTTP 403.
        proxy->BelgeIndir2(second, size, adi, login(1003));
        ADD_FAILURE() << "a document for another representative's account";
    } catch (const remote::RemoteError& e) {
        EXPECT_EQ(e.httpStatus(), 403);
    }
}

TEST_F(Publishing, DocumentNamesThatAreNoPlainFileNamesAreRefused) {
    // A readable 300-byte source, so only the --name value is at fault.
    const QString source = file(QStringLiteral("belge.pdf"), allBytes(300));
    // Names with a path part, double dots, empty or blank text, 121 characters, a '?', CON.txt, a
    // trailing dot or a line break; each must be refused.
    const QStringList names = {QStringLiteral("../belge.pdf"),
                               QStringLiteral("alt/belge.pdf"),
                               QStringLiteral("alt\\belge.pdf"),
                               QStringLiteral(".."),
                               QStringLiteral("fiyat..listesi.pdf"),
                               QString(),
                               QStringLiteral("   "),
                               QString(121, QLatin1Char('a')),
                               QStringLiteral("soru?.pdf"),
                               QStringLiteral("CON.txt"),
                               QStringLiteral("sonu nokta."),
                               QStringLiteral("satır\narası.pdf")};
    const std::string before = state();
    for (const QString& name : names) {
        const Outcome r =
            run({QStringLiteral("add-document"), source, QStringLiteral("--description"),
                 QStringLiteral("Bir belge"), QStringLiteral("--name"), name});
        EXPECT_EQ(r.code, 1) << name.toStdString();
        // All these refusals share the "Hata: Dosya ad" opening.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Hata: Dosya ad"))) << r.err.toStdString();
    }
    // A description is needed, and a file to read; a blank description is refused.
    EXPECT_EQ(run({QStringLiteral("add-document"), source}).code, 2);
    // A source that does not exist is a refusal (1), not wrong use.
    EXPECT_EQ(run({QStringLiteral("add-document"), dir.filePath(QStringLiteral("yok.pdf")),
                   QStringLiteral("--description"), QStringLiteral("Yok")})
                  .code,
              1);
    // A description of one blank is refused with 1, while leaving it out is wrong use (2).
    EXPECT_EQ(run({QStringLiteral("add-document"), source, QStringLiteral("--description"),
                   QStringLiteral(" ")})
                  .code,
              1);
    // None of these attempts left a row or a file.
    EXPECT_EQ(state(), before);
    // A name with Turkish letters, blanks and dots between words is a plain name.
    EXPECT_GT(published({QStringLiteral("add-document"), source, QStringLiteral("--description"),
                         QStringLiteral("Bir belge"), QStringLiteral("--name"),
                         QStringLiteral("Şartname v1.2 (güncel).pdf")}),
              0);
}

TEST(DemoContent, TheDocumentsFolderGoesWithTheDatabase) {
    // A folder of its own, so the database and its ".belgeler" folder start absent.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    const QDir folder(db + QStringLiteral(".belgeler"));
    // Runs init-demo on that database and returns its exit code, adding --force only when asked.
    const auto init = [&](bool force) {
        QStringList args = {QStringLiteral("init-demo"), QStringLiteral("--db"), db,
                            QStringLiteral("--items"), QStringLiteral("0")};
        if (force)
            args << QStringLiteral("--force");
        test::ChildProcess p;
        p.start(QStringLiteral(KV_SERVER_EXE), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    // The first run makes the database and the documents' folder with two files.
    ASSERT_EQ(init(false), 0);
    const QStringList documents = folder.entryList(QDir::Files);
    EXPECT_EQ(documents.size(), 2);
    // An extra file, to see whether a later run clears the folder.
    QFile stray(folder.filePath(QStringLiteral("eski.txt")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    EXPECT_EQ(init(false), 1) << "an existing database is not overwritten";
    // A folder whose database is gone is not overwritten either, but for --force, which
    // starts it afresh.
    ASSERT_TRUE(QFile::remove(db));
    // With only the folder left the command still refuses, and the extra file stays.
    EXPECT_EQ(init(false), 1);
    EXPECT_TRUE(stray.exists());
    // --force starts afresh: the folder ends with just the two demo documents under the same
    // names, the extra file gone.
    EXPECT_EQ(init(true), 0);
    EXPECT_EQ(folder.entryList(QDir::Files), documents);
}
