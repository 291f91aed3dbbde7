// The desk reports (RaporGetir) on the real server: the PDF read back with pdftotext, its
// amounts against the statement, the open balances and the ledger, long reports over pages,
// and who may ask for which report.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "OrderFixture.h"
#include "platform/NumberFormat.h"
#include "remote/RemoteError.h"
#include "support/ChildProcess.h"

using namespace kv;

namespace {

constexpr int kSummary = 6;
constexpr int kSalesTable = 7;

// Days counted from 30.12.1899, so that day is 0, 31.12.1899 is 1 and 01.01.1900 is 2; RaporGetir
// takes its dates in this form, and the refusal case that sends 30.12.1899 sends 0.
double dayNumber(QDate d) {
    return double(QDate(1899, 12, 30).daysTo(d));
}

// An amount as a Turkish reader writes it, from the client's own number pictures.
QString tl(double v) {
    // The Turkish locale puts a comma before the two decimals, so 550.0 comes out as "550,00", the
    // way the receivables test expects it in the PDF.
    return platform::formatFloat(u"#,##0.00", v, QLocale(QLocale::Turkish, QLocale::Turkey));
}
// Amounts are kept in signed kuruş and turned to lira only for display, so 55000 becomes 550.0 and
// then "550,00".
QString kr(qint64 kurus) {
    return tl(double(kurus) / 100);
}

// The text of each page of a PDF, by pdftotext keeping the lines' layout.
QStringList pdfPages(const QByteArray& pdf) {
    // The directory and the file in it are removed when this function returns, after pdftotext has
    // finished reading it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rapor.pdf"));
    QFile f(path);
    // These are EXPECT checks and not ASSERT because gtest's ASSERT macros only work in functions
    // that return void; a failure still leaves the caller with empty or partial pages.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    test::ChildProcess p;
    // With "-" as the output file, pdftotext writes the text to standard output, and "-layout"
    // keeps the columns of a row on one line, which hasLine depends on.
    EXPECT_TRUE(p.start(QStringLiteral("/usr/bin/pdftotext"),
                        {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                         path, QStringLiteral("-")}));
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.standardError().toStdString();
    // pdftotext ends every page with a form feed, so splitting on it leaves one empty piece after
    // the last page.
    QStringList pages = QString::fromUtf8(p.standardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Whether a line of the text holds the parts in this order, each a whole word or number.
bool hasLine(const QString& text, const QStringList& parts) {
    // Each part is escaped, so dots, commas and parentheses in names and amounts match only
    // themselves.
    QStringList quoted;
    for (const QString& p : parts)
        quoted << QRegularExpression::escape(p);
    // MultilineOption lets ^ and $ match at each line's start and end. The first part must start a
    // line or follow whitespace, and the last must end a line or be followed by whitespace, so
    // "50,00" as the first part does not match inside "550,00". For example {"Bakiye", "550,00",
    // "B"} matches "Bakiye      550,00 B".
    const QRegularExpression re(QStringLiteral("(^|\\s)") + quoted.join(QStringLiteral("\\s+.*?")) +
                                    QStringLiteral("($|\\s)"),
                                QRegularExpression::MultilineOption);
    return re.match(text).hasMatch();
}

// The fixture signs in as a workstation, places orders and reaches the server through `proxy` and
// `server`, as the tests below use them.
class Reports : public test::OrderFixture {
  protected:
    // A report and its pages' text; `size` must be the document's length.
    QStringList report(int raporno, int carino, const QString& saticiadi, QDate ilk, QDate son) {
        qint64 size = -1;
        // The report number is passed in both of its first two arguments. `size` is an out value;
        // it starts at -1 so that a call that never sets it fails the check below.
        const QByteArray* pdf = proxy->RaporGetir(raporno, raporno, 0, carino, saticiadi,
                                                  dayNumber(ilk), dayNumber(son), size);
        EXPECT_NE(pdf, nullptr);
        // A null document gives no pages, and every later check on the joined text then fails
        // rather than crashes.
        if (!pdf)
            return {};
        EXPECT_EQ(size, pdf->size());
        EXPECT_TRUE(pdf->startsWith("%PDF-"));
        return pdfPages(*pdf);
    }
    // The statement's balance (signed kuruş) on the day: its last row up to that day.
    qint64 statementBalance(int carino, QDate d) {
        // `bakiye` keeps the BAKIYE of the last row whose TARIH is not after the day, so the rows
        // must come in date order. With no such row the result is 0.
        const platform::MemTable& e = proxy->CariEkstreVer(carino);
        qint64 bakiye = 0;
        for (int r = 0; r < e.rowCount(); ++r) {
            if (e.toDouble(r, e.columnIndex(u"TARIH")) <= dayNumber(d))
                bakiye = std::llround(e.toDouble(r, e.columnIndex(u"BAKIYE")) * 100);
        }
        return bakiye;
    }
    static QString letter(qint64 bakiye) {
        // Any positive balance gets "B"; zero and negative balances both get "A", and the amount
        // itself is printed without its sign.
        return bakiye > 0 ? QStringLiteral("B") : QStringLiteral("A");
    }
    // As the tests split it, the result holds one row per line, with columns separated by '|'.
    QString sql(const QString& q) const { return server.query(q); }
};

const QDate kYearEnd(2025, 12, 31);

TEST_F(Reports, SummaryHasTheCardTheStatementsBalanceOnTheDayAndTheOpenLines) {
    order(test::kDealerAccount, {{item[0], 5, 10, 10}, {item[1], 2, 25, 0}});
    // A delivery is made on the first line of the order, so the open lines below keep a remaining
    // quantity.
    ASSERT_EQ(deliver(line(test::kDealerAccount, 0, item[0]), QStringLiteral("2")), 0);
    signInAs(test::kDealerWorkstation);
    const QDate today = QDate::currentDate();

    const QString now = report(kSummary, test::kDealerAccount, QString(), today, today).join(u'\n');
    EXPECT_TRUE(now.contains(QStringLiteral("ÖZTÜRK OTO YEDEK PARÇA LTD. ŞTİ.")));
    EXPECT_TRUE(now.contains(QStringLiteral("Mehmet Yıldırım")));
    // The report's balance is checked against the statement's own running balance and not against
    // a fixed number.
    const qint64 balance = statementBalance(test::kDealerAccount, today);
    EXPECT_TRUE(hasLine(now, {QStringLiteral("Bakiye"), kr(std::llabs(balance)), letter(balance)}))
        << now.toStdString();
    // The open lines as the balances window has them: quantities and their net amounts.
    const platform::MemTable& b = proxy->BakiyelerVer(test::kDealerAccount);
    // Both order lines are still open; each line's name, remaining quantity and quantity times net
    // unit price feed the totals line.
    ASSERT_EQ(b.rowCount(), 2);
    double kalan = 0, tutar = 0;
    for (int r = 0; r < b.rowCount(); ++r) {
        kalan += b.toDouble(r, b.columnIndex(u"KALAN"));
        tutar +=
            b.toDouble(r, b.columnIndex(u"KALAN")) * b.toDouble(r, b.columnIndex(u"NETBIRIMFIYAT"));
        // Only the first 12 characters of each item name are looked for.
        EXPECT_TRUE(now.contains(b.toText(r, b.columnIndex(u"STOKADI")).left(12)));
    }
    // "7" is the sum of the two ordered quantities, 5 and 2. QString::number prints a whole double
    // without decimals, so a remaining total of 5.0 is written as "5".
    EXPECT_TRUE(
        hasLine(now, {QStringLiteral("Toplam"), QStringLiteral("2 satır"), QStringLiteral("7"),
                      QStringLiteral("2"), QString::number(kalan), tl(tutar)}))
        << now.toStdString();

    // In the middle of the ledger's year: the balance of that day, no order yet.
    const QDate mid(2025, 6, 30);
    const QString then = report(kSummary, test::kDealerAccount, QString(), mid, mid).join(u'\n');
    const qint64 old = statementBalance(test::kDealerAccount, mid);
    // The two days must have different balances, or the mid-year check could pass on the current
    // balance.
    EXPECT_NE(old, balance);
    EXPECT_TRUE(hasLine(then, {QStringLiteral("Bakiye"), kr(std::llabs(old)), letter(old)}));
    // The order was placed today, after the mid-year day, so that day's report has no open lines.
    EXPECT_TRUE(then.contains(QStringLiteral("Kayıt yok.")));
    EXPECT_FALSE(then.contains(QStringLiteral("2 satır")));
}

TEST_F(Reports, ReceivablesGiveEachCustomersStatementBalanceSplitByDueDate) {
    // A customer of representative 2 whose debits fall in known parts on 31.12.2025: 100,00
    // due 31.10 (50,00 of it paid), 200,00 due 15.01 and 300,00 due 20.03.
    server.exec(QStringLiteral(R"sql(
INSERT INTO cariler (carino, carikod, cariadi, saticino) VALUES (9001, '120.T.9001', 'VADE DENEME ÇİFTLİĞİ', 2);
INSERT INTO cari_hareketler (id, carino, tarih, tur, turadi, evrakno, borc_kr, alacak_kr) VALUES
  (900001, 9001, '2025-10-01T10:00:00', 'fatura', 'Satış Faturası', 'T1', 10000, 0),
  (900002, 9001, '2025-12-01T10:00:00', 'fatura', 'Satış Faturası', 'T2', 20000, 0),
  (900003, 9001, '2025-12-20T10:00:00', 'fatura', 'Satış Faturası', 'T3', 30000, 0),
  (900004, 9001, '2025-12-28T10:00:00', 'tahsilat', 'Tahsilat', 'T4', 0, 5000),
  (900005, 9001, '2026-01-05T10:00:00', 'tahsilat', 'Tahsilat', 'T5', 0, 70000);
INSERT INTO faturalar (hareketid, vade_gun) VALUES (900001, 30), (900002, 45), (900003, 90);
)sql"));
    // By year end the account owes 100 + 200 + 300 − 50 = 550, which gives "550,00 B". The 700
    // paid on 05.01.2026 falls after the day. The due dates are 01.10 + 30 = 31.10, 01.12 + 45 =
    // 15.01 and 20.12 + 90 = 20.03. The 50 left of the first debit is the only part already due,
    // and 200 and 300 appear in later columns with 0,00 between them.
    signInAs(test::kRep2Workstation);
    // "." as the representative name is also among the names that representative 1 may use for
    // itself in the last test.
    const QString text = report(kSummary, 0, QStringLiteral("."), kYearEnd, kYearEnd).join(u'\n');
    EXPECT_TRUE(
        hasLine(text, {QStringLiteral("VADE DENEME ÇİFTLİĞİ"), QStringLiteral("550,00"),
                       QStringLiteral("B"), QStringLiteral("50,00"), QStringLiteral("200,00"),
                       QStringLiteral("0,00"), QStringLiteral("300,00"), QStringLiteral("0,00")}))
        << text.toStdString();

    // Every customer of representative 2 with its statement's balance on the day.
    const QStringList customers =
        sql(QStringLiteral("SELECT carino || '|' || cariadi FROM cariler WHERE saticino = 2"))
            .split(u'\n');
    // More than five customers are required, so the loop below checks many rows and not only the
    // inserted one.
    ASSERT_GT(customers.size(), 5);
    qint64 total = 0;
    for (const QString& c : customers) {
        const int carino = c.section(u'|', 0, 0).toInt();
        const qint64 bakiye = statementBalance(carino, kYearEnd);
        total += bakiye;
        EXPECT_TRUE(hasLine(text, {c.section(u'|', 1), kr(std::llabs(bakiye)), letter(bakiye)}))
            << c.toStdString();
    }
    // The sum of the statement balances at year end must equal every debit minus credit dated
    // before 01.01.2026. This ties the statement the report is compared against to the raw
    // movements.
    EXPECT_EQ(QString::number(total),
              sql(QStringLiteral("SELECT sum(borc_kr - alacak_kr) FROM cari_hareketler h JOIN "
                                 "cariler c ON c.carino = h.carino WHERE c.saticino = 2 AND "
                                 "h.tarih < '2026-01-01'")));
    EXPECT_TRUE(hasLine(
        text, {QStringLiteral("Genel Toplam"), QStringLiteral("%1 cari").arg(customers.size()),
               kr(std::llabs(total)), letter(total)}));
    // Representative 1's customers are not there.
    EXPECT_FALSE(text.contains(QStringLiteral("ÖZTÜRK OTO")));
}

TEST_F(Reports, SalesTableSumsTheRepresentativesCustomersMovementsInTheRange) {
    const QDate ilk(2025, 3, 1), son(2025, 5, 31);
    // The report is asked for twice, once with no representative name and once with the full name,
    // and both must give the same sums.
    for (const QString& name : {QString(), QStringLiteral("Mehmet Yıldırım")}) {
        const QString text = report(kSalesTable, test::kDealerAccount, name, ilk, son).join(u'\n');
        // The date filter sits in the LEFT JOIN's ON clause, so customers with no movement in the
        // range still get a row of zeros. date() drops the time, so movements at any hour of 31.05
        // are counted.
        const QString sums = QStringLiteral(
            "SELECT c.cariadi, coalesce(sum(CASE WHEN tur = 'fatura' THEN borc_kr END), 0), "
            "coalesce(sum(CASE WHEN tur = 'iade' THEN alacak_kr END), 0), "
            "coalesce(sum(CASE WHEN tur = 'tahsilat' THEN alacak_kr END), 0), "
            "coalesce(sum(CASE WHEN tur = 'tediye' THEN borc_kr END), 0) FROM cariler c LEFT "
            "JOIN cari_hareketler h ON h.carino = c.carino AND date(h.tarih) BETWEEN "
            "'2025-03-01' AND '2025-05-31' WHERE c.saticino = 1 GROUP BY %1");
        const QStringList rows = sql(sums.arg(QStringLiteral("c.carino"))).split(u'\n');
        ASSERT_GT(rows.size(), 5);
        QStringList expected = rows;
        // Grouping by the representative gives a single row for all customers. Its name column is
        // cut off and replaced by "Toplam", so that row takes the place of the report's totals
        // line.
        expected << QStringLiteral("Toplam|") +
                        sql(sums.arg(QStringLiteral("c.saticino"))).section(u'|', 1);
        for (const QString& r : expected) {
            const QStringList f = r.split(u'|');
            const qint64 satis = f[1].toLongLong(), iade = f[2].toLongLong(),
                         tahsilat = f[3].toLongLong(), tediye = f[4].toLongLong();
            // The columns are sales, returns, net sales, collections, payments and the balance.
            // For example, sales 1000, returns 100, collections 500 and payments 0 give a net of
            // 900 and a balance of 400.
            EXPECT_TRUE(hasLine(text, {f[0], kr(satis), kr(iade), kr(satis - iade), kr(tahsilat),
                                       kr(tediye), kr(satis - iade - tahsilat + tediye)}))
                << r.toStdString() << "\n"
                << text.toStdString();
        }
        // This customer is expected on another representative's side, so it must be missing from
        // representative 1's table.
        EXPECT_FALSE(text.contains(QStringLiteral("ÇAĞDAŞ FREN")));
    }
}

TEST_F(Reports, ALongReportRunsOverPagesWithTheTableHeaderOnEach) {
    // The 2000 extra customers get account numbers 20001 to 22000, each with one carried-over
    // debit equal to its number in kuruş. This is enough rows to need more than 20 pages.
    server.exec(QStringLiteral(R"sql(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO cariler (carino, carikod, cariadi, saticino)
SELECT 20000 + i, printf('120.Z.%05d', i), printf('UZUN LİSTE CARİ %d', i), 1 FROM n;
INSERT INTO cari_hareketler (carino, tarih, tur, turadi, evrakno, borc_kr)
SELECT carino, '2025-11-15T09:00:00', 'devir', 'Devir', 'D' || carino, carino FROM cariler
WHERE carino > 20000;
)sql"));
    const QStringList pages = report(kSummary, 0, QStringLiteral("TEMSILCI1"), kYearEnd, kYearEnd);
    ASSERT_GT(pages.size(), 20);
    int rows = 0;
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // The column headings must appear on every page, not only on the first.
        EXPECT_TRUE(hasLine(pages[i], {QStringLiteral("Cari Kodu"), QStringLiteral("Cari Adı"),
                                       QStringLiteral("Bakiye"), QStringLiteral("Vadesi Geçmiş")}));
        EXPECT_TRUE(
            pages[i].contains(QStringLiteral("Sayfa %1 / %2").arg(i + 1).arg(pages.size())));
        // The trailing space in the text makes each row count once however its number continues.
        rows += int(pages[i].count(QStringLiteral("UZUN LİSTE CARİ ")));
    }
    EXPECT_EQ(rows, 2000);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Genel Toplam")));
    // The grand total appears after the last row, so it is missing from the first page.
    EXPECT_FALSE(pages.first().contains(QStringLiteral("Genel Toplam")));
}

TEST_F(Reports, RefusalsSayWhy) {
    // Each case signs in at one workstation, asks for one report and gives the HTTP status and the
    // exact message of the expected refusal.
    struct Case {
        const char* workstation;
        int raporno;
        int carino;
        const char* saticiadi;
        QDate ilk, son;
        int status;
        const char* message;
    } cases[] = {
        // Another representative's customer, name or customers.
        {test::kRep1Workstation, kSummary, 1003, "", kYearEnd, kYearEnd, 403,
         "Bu cari hesap adına işlem yapma yetkiniz yok"},
        {test::kRep1Workstation, kSummary, 0, "TEMSILCI2", kYearEnd, kYearEnd, 403,
         "Başka bir satış temsilcisinin carileri için rapor alma yetkiniz yok"},
        {test::kRep1Workstation, kSalesTable, 1001, "Ayşe Karaca", kYearEnd, kYearEnd, 403,
         "Başka bir satış temsilcisinin carileri için rapor alma yetkiniz yok"},
        {test::kRep2Workstation, kSalesTable, 1001, ".", kYearEnd, kYearEnd, 403,
         "Bu cari hesap adına işlem yapma yetkiniz yok"},
        // Dealers: only their own account's summary.
        {test::kDealerWorkstation, kSummary, 0, ".", kYearEnd, kYearEnd, 403,
         "Bu raporu yalnızca satış temsilcileri alabilir"},
        {test::kKind3Workstation, kSummary, 0, "SAHIN", kYearEnd, kYearEnd, 403,
         "Bu raporu yalnızca satış temsilcileri alabilir"},
        {test::kDealerWorkstation, kSalesTable, 1001, "", kYearEnd, kYearEnd, 403,
         "Bu raporu yalnızca satış temsilcileri alabilir"},
        {test::kDealerWorkstation, kSummary, 1002, "", kYearEnd, kYearEnd, 403,
         "Bu cari hesap adına işlem yapma yetkiniz yok"},
        // Requests that cannot be answered.
        {test::kRep1Workstation, 5, 1001, "", kYearEnd, kYearEnd, 400,
         "5 numaralı bir rapor yok; rapor numarası 6 (cari özeti, toplu alacak vadeleri) ya da "
         "7 (cari alış satış tablosu) olmalı"},
        {test::kRep1Workstation, kSalesTable, 1001, "", kYearEnd, QDate(2025, 1, 1), 400,
         "Başlangıç tarihi (31.12.2025) bitiş tarihinden (01.01.2025) sonra olamaz"},
        {test::kRep1Workstation, kSummary, 1001, "", QDate(1899, 12, 30), QDate(1899, 12, 30), 400,
         "Rapor için gönderilen ilk tarih geçerli bir tarih değil"},
        {test::kRep1Workstation, kSummary, 0, "Hiç Kimse", kYearEnd, kYearEnd, 400,
         "\"Hiç Kimse\" adında bir satış temsilcisi yok"},
    };
    // A call that returns instead of throwing is recorded as a failure, and the loop goes on with
    // the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.workstation) + " " + std::to_string(c.raporno) + " " +
                     std::to_string(c.carino) + " " + c.saticiadi);
        signInAs(c.workstation);
        qint64 size = -1;
        try {
            proxy->RaporGetir(c.raporno, c.raporno, 0, c.carino, QString::fromUtf8(c.saticiadi),
                              dayNumber(c.ilk), dayNumber(c.son), size);
            ADD_FAILURE() << "not refused";
        } catch (const remote::RemoteError& e) {
            EXPECT_EQ(e.httpStatus(), c.status);
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // What a representative may ask for with its own names, and a dealer for its account.
    signInAs(test::kRep1Workstation);
    // A representative's own name is accepted in several forms, including "." and a lowercase one.
    for (const char* name : {".", "TEMSILCI1", "temsilci1", "Mehmet Yıldırım"})
        EXPECT_FALSE(report(kSummary, 0, QString::fromUtf8(name), kYearEnd, kYearEnd).isEmpty());
    signInAs(test::kKind3Workstation);
    // A dealer-type workstation of the third kind may still get the summary of its own account,
    // 1002, although the table above refuses it the others.
    EXPECT_TRUE(report(kSummary, 1002, QString(), kYearEnd, kYearEnd)
                    .join(u'\n')
                    .contains(QStringLiteral("ŞAHİN OTOMOTİV TİC. A.Ş.")));
}

}  // namespace
