/*
 * Builds the three report PDFs and registers the report methods. RaporGetir checks the report
 * number and reads the date range, then picks a report: 6 with an account gives that account's
 * summary, 6 without one gives the representative's receivables, and 7 gives the sales table. The
 * last two go through ownRepresentative, so a representative gets only its own customers. Each
 * builder reads its rows from the storage, lays them out in a ReportPdf as headings, fields,
 * tables and notes, and renders it. RaporAlinanSiparisler and RaporEnCokSatilanStoklar instead
 * stream storage tables as JSON over the session's scope.
 */
#include "methods/ReportMethods.h"

#include <cmath>
#include <cstdlib>

#include "methods/Dispatcher.h"
#include "methods/TableWriter.h"
#include "methods/WireDate.h"
#include "reports/ReportPdf.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

using Align = ReportPdf::Align;
using Column = ReportPdf::Column;

// RaporGetir accepts only these two numbers; any other raises RequestError before any date is
// read.
constexpr int kSummary = 6;  // also the receivables, without an account
constexpr int kSalesTable = 7;

// The letter of a balance as the statement shows it.
QString letter(std::int64_t bakiye) {
    // A positive balance (more debit than credit, as borc - alacak gives it) gets "B", a negative
    // one "A", and zero gets no letter at all.
    return bakiye > 0 ? QStringLiteral("B") : bakiye < 0 ? QStringLiteral("A") : QString();
}
// Shows the magnitude followed by the letter: -1500 becomes moneyText(1500) + " A", and 0 becomes
// moneyText(0) with no suffix.
QString balanceText(std::int64_t bakiye) {
    const QString l = letter(bakiye);
    return moneyText(std::llabs(bakiye)) + (l.isEmpty() ? QString() : QLatin1Char(' ') + l);
}

// Trims each part and drops the empty ones, so a missing second part leaves no dangling separator:
// {"Kadıköy ", ""} joined with " / " gives "Kadıköy".
QString joined(const QStringList& parts, const QString& sep) {
    QStringList kept;
    for (const QString& p : parts) {
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    }
    return kept.join(sep);
}

// The representative whose customers a session may list: its own, named by "." or nothing,
// its user name or its representative's name.
int ownRepresentative(Call& c, const QString& saticiadi) {
    const SessionUser& u = c.user();
    // Only representatives may list customers; any other session is refused with 403.
    if (!u.representative()) {
        throw AccessError(403, QStringLiteral("Bu raporu yalnızca satış temsilcileri alabilir"));
    }
    // A representative user with no representative number has nothing to scope the report by, so
    // it is refused too.
    if (u.saticiNo == 0) {
        throw AccessError(
            403,
            QStringLiteral("Kullanıcınız bir satış temsilcisine bağlı değil; bu rapor alınamaz"));
    }
    // An empty name, ".", or the user's own name (compared case-insensitively) needs no lookup.
    const QString adi = saticiadi.trimmed();
    if (adi.isEmpty() || adi == QLatin1String(".") || adi.compare(u.adi, Qt::CaseInsensitive) == 0)
        return u.saticiNo;
    // Any other name is looked up. An unknown name is a bad request; a known name of another
    // representative is a 403.
    const std::optional<int> named = c.storage().representativeNamed(adi);
    if (!named)
        throw RequestError(QStringLiteral("\"%1\" adında bir satış temsilcisi yok").arg(adi));
    if (*named != u.saticiNo) {
        throw AccessError(
            403,
            QStringLiteral("Başka bir satış temsilcisinin carileri için rapor alma yetkiniz yok"));
    }
    // Here the named representative is the session's own, so both numbers are the same.
    return u.saticiNo;
}

// Nine columns with relative widths. receivablesPdf builds its rows and total row in this same
// order: code, name, balance magnitude, letter, overdue, the three 30-day buckets, and over 90
// days.
std::vector<Column> receivableColumns() {
    return {{QStringLiteral("Cari Kodu"), 1.3},
            {QStringLiteral("Cari Adı"), 3.2},
            {QStringLiteral("Bakiye"), 1.3, Align::Right},
            {QStringLiteral("B/A"), 0.4},
            {QStringLiteral("Vadesi Geçmiş"), 1.3, Align::Right},
            {QStringLiteral("0-30 Gün"), 1.2, Align::Right},
            {QStringLiteral("31-60 Gün"), 1.2, Align::Right},
            {QStringLiteral("61-90 Gün"), 1.2, Align::Right},
            {QStringLiteral("90 Gün Üstü"), 1.2, Align::Right}};
}

// Eight columns, in the order of the rows and total row that salesTablePdf builds.
std::vector<Column> salesColumns() {
    return {{QStringLiteral("Cari Kodu"), 1.3},
            {QStringLiteral("Cari Adı"), 3.2},
            {QStringLiteral("Satış Faturası"), 1.3, Align::Right},
            {QStringLiteral("Satış İadesi"), 1.2, Align::Right},
            {QStringLiteral("Net Satış"), 1.3, Align::Right},
            {QStringLiteral("Tahsilat"), 1.3, Align::Right},
            {QStringLiteral("Tediye"), 1.1, Align::Right},
            {QStringLiteral("Net"), 1.3, Align::Right}};
}

// Address, district, phone and GSM pairs go through joined, so empty halves vanish. The discount
// is scaled by 100 and rounded to the integer moneyText takes, so 12.5 becomes 1250 before
// formatting.
void summaryCard(ReportPdf& pdf, const ReportAccountCard& k) {
    pdf.heading(QStringLiteral("Cari Kart"));
    pdf.field(QStringLiteral("Cari Kodu"), k.carikod);
    pdf.field(QStringLiteral("Cari Adı"), k.cariadi);
    pdf.field(QStringLiteral("Adres"), joined({k.adres1, k.adres2}, QStringLiteral(", ")));
    pdf.field(QStringLiteral("İlçe / İl"), joined({k.ilce, k.sehir}, QStringLiteral(" / ")));
    pdf.field(QStringLiteral("Telefon"), joined({k.tel1, k.tel2}, QStringLiteral(" / ")));
    pdf.field(QStringLiteral("GSM / Faks"), joined({k.gsm, k.fax1}, QStringLiteral(" / ")));
    pdf.field(QStringLiteral("Yetkili"), k.yetkili);
    pdf.field(QStringLiteral("Satış Temsilcisi"), k.saticiAdi);
    pdf.field(QStringLiteral("İskonto"),
              QStringLiteral("%") + moneyText(std::llround(k.iskonto * 100)));
}

// Sums the quantities as doubles and the open amounts as integers while building the rows, for the
// total row whose fourth cell counts the lines. An empty list gives a table with no rows, zero
// totals and "0 satır".
void summaryOpenLines(ReportPdf& pdf, const std::vector<ReportOpenLine>& lines) {
    pdf.heading(QStringLiteral("Açık Sipariş Bakiyeleri"));
    std::vector<QStringList> rows;
    double miktar = 0, teslim = 0, kalan = 0;
    std::int64_t tutar = 0;
    for (const ReportOpenLine& l : lines) {
        rows.push_back({QString::number(l.siparisno), dateText(l.tarih), l.barkod, l.stokadi,
                        quantityText(l.miktar), quantityText(l.teslimedilen), quantityText(l.kalan),
                        moneyText(l.netBirimFiyat), moneyText(l.acikTutar)});
        miktar += l.miktar;
        teslim += l.teslimedilen;
        kalan += l.kalan;
        tutar += l.acikTutar;
    }
    pdf.table({{QStringLiteral("Sipariş"), 0.95},
               {QStringLiteral("Tarih"), 1.2},
               {QStringLiteral("Stok Kodu"), 1.25},
               {QStringLiteral("Stok Adı"), 2.25},
               {QStringLiteral("Miktar"), 0.8, Align::Right},
               {QStringLiteral("Teslim"), 0.8, Align::Right},
               {QStringLiteral("Kalan"), 0.8, Align::Right},
               {QStringLiteral("Net Fiyat"), 1.15, Align::Right},
               {QStringLiteral("Açık Tutar"), 1.5, Align::Right}},
              std::move(rows),
              {QStringLiteral("Toplam"), QString(), QString(),
               QStringLiteral("%1 satır").arg(lines.size()), quantityText(miktar),
               quantityText(teslim), quantityText(kalan), QString(), moneyText(tutar)});
}

// A zero debit or credit is left blank rather than shown as zero. The running balance is shown as
// its magnitude plus the letter.
void summaryMovements(ReportPdf& pdf, const CustomerSummary& s) {
    pdf.heading(QStringLiteral("Son Hareketler"));
    std::vector<QStringList> rows;
    for (const ReportMovement& m : s.sonHareketler) {
        rows.push_back({dateText(m.tarih), m.turadi, m.evrakno, m.aciklama,
                        m.borc ? moneyText(m.borc) : QString(),
                        m.alacak ? moneyText(m.alacak) : QString(), moneyText(std::llabs(m.bakiye)),
                        letter(m.bakiye)});
    }
    pdf.table({{QStringLiteral("Tarih"), 1.2},
               {QStringLiteral("İşlem"), 1.45},
               {QStringLiteral("Evrak No"), 1.6},
               {QStringLiteral("Açıklama"), 1.85},
               {QStringLiteral("Borç"), 1.25, Align::Right},
               {QStringLiteral("Alacak"), 1.25, Align::Right},
               {QStringLiteral("Bakiye"), 1.35, Align::Right},
               {QStringLiteral("B/A"), 0.5}},
              std::move(rows));
    // When the storage returned fewer movements than it counted up to the date, a note says how
    // many of the total are shown.
    if (s.hareketSayisi > int(s.sonHareketler.size())) {
        pdf.note(QStringLiteral("Tarihe kadar olan %1 hareketin son %2 tanesi gösterildi.")
                     .arg(s.hareketSayisi)
                     .arg(s.sonHareketler.size()));
    }
}

}  // namespace

// Everything is reported as of `tarih`. The balance section shows total debit, total credit and
// their difference with its letter.
QByteArray customerSummaryPdf(Storage& storage, int carino, QDate tarih) {
    const std::optional<CustomerSummary> s = storage.customerSummary(carino, tarih);
    if (!s)
        throw MethodError(QStringLiteral("%1 numaralı cari hesap yok").arg(carino));
    ReportPdf pdf(storage.distributorName(), QStringLiteral("Cari Özeti"),
                  QStringLiteral("Tarih: %1").arg(dateText(tarih)));
    summaryCard(pdf, s->kart);
    pdf.heading(QStringLiteral("Bakiye (%1 itibarıyla)").arg(dateText(tarih)));
    pdf.field(QStringLiteral("Toplam Borç"), moneyText(s->borc));
    pdf.field(QStringLiteral("Toplam Alacak"), moneyText(s->alacak));
    pdf.field(QStringLiteral("Bakiye"), balanceText(s->borc - s->alacak));
    summaryOpenLines(pdf, s->acikSatirlar);
    summaryMovements(pdf, *s);
    return pdf.render();
}

// Landscape layout, because the table has nine columns.
QByteArray receivablesPdf(Storage& storage, int saticino, QDate tarih) {
    const std::vector<ReceivableRow> list = storage.receivables(saticino, tarih);
    ReportPdf pdf(storage.distributorName(), QStringLiteral("Cari Toplu Alacak Vadeleri"),
                  QStringLiteral("Tarih: %1").arg(dateText(tarih)),
                  ReportPdf::Orientation::Landscape);
    pdf.note(
        QStringLiteral("Borç bakiyesi, açık kalan en yeni borçların vade tarihlerine göre "
                       "dağıtılmıştır (faturalar vade günleri kadar sonra, diğer borçlar "
                       "kendi tarihlerinde vadelidir)."));
    std::vector<QStringList> rows;
    // The grand total sums the signed balances, so credit balances offset debit ones: +500 and
    // -200 give 300 "B".
    ReceivableRow sum;
    for (const ReceivableRow& r : list) {
        rows.push_back({r.carikod, r.cariadi, moneyText(std::llabs(r.bakiye)), letter(r.bakiye),
                        moneyText(r.gecmis), moneyText(r.gun30), moneyText(r.gun60),
                        moneyText(r.gun90), moneyText(r.sonra)});
        sum.bakiye += r.bakiye;
        sum.gecmis += r.gecmis;
        sum.gun30 += r.gun30;
        sum.gun60 += r.gun60;
        sum.gun90 += r.gun90;
        sum.sonra += r.sonra;
    }
    pdf.table(
        receivableColumns(), std::move(rows),
        {QStringLiteral("Genel Toplam"), QStringLiteral("%1 cari").arg(list.size()),
         moneyText(std::llabs(sum.bakiye)), letter(sum.bakiye), moneyText(sum.gecmis),
         moneyText(sum.gun30), moneyText(sum.gun60), moneyText(sum.gun90), moneyText(sum.sonra)});
    return pdf.render();
}

// Each row's net comes from SalesRow::net(). The total row calls net() on the accumulated sums, so
// it matches the note below it.
QByteArray salesTablePdf(Storage& storage, int saticino, QDate ilk, QDate son) {
    const std::vector<SalesRow> list = storage.salesByCustomer(saticino, ilk, son);
    ReportPdf pdf(storage.distributorName(), QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"),
                  QStringLiteral("Tarih: %1 - %2").arg(dateText(ilk), dateText(son)),
                  ReportPdf::Orientation::Landscape);
    std::vector<QStringList> rows;
    SalesRow sum;
    for (const SalesRow& r : list) {
        rows.push_back({r.carikod, r.cariadi, moneyText(r.satis), moneyText(r.iade),
                        moneyText(r.satis - r.iade), moneyText(r.tahsilat), moneyText(r.tediye),
                        moneyText(r.net())});
        // With satış 1000, iade 100, tahsilat 600 and tediye 0, the note's formula gives 1000 -
        // 100 - 600 + 0 = 300.
        sum.satis += r.satis;
        sum.iade += r.iade;
        sum.tahsilat += r.tahsilat;
        sum.tediye += r.tediye;
    }
    pdf.table(salesColumns(), std::move(rows),
              {QStringLiteral("Toplam"), QStringLiteral("%1 cari").arg(list.size()),
               moneyText(sum.satis), moneyText(sum.iade), moneyText(sum.satis - sum.iade),
               moneyText(sum.tahsilat), moneyText(sum.tediye), moneyText(sum.net())});
    pdf.note(
        QStringLiteral("Net = satış faturaları - satış iadeleri - tahsilatlar + tediyeler "
                       "(dönemin bakiyeye etkisi)."));
    return pdf.render();
}

namespace {

// The days of the date parameters tarih1 and tarih2, the first not after the second.
std::pair<QDate, QDate> dateRange(Call& c) {
    // The text is passed as the prefix for wireDayRange's error messages about these dates.
    return wireDayRange(c.real("tarih1"), c.real("tarih2"),
                        QStringLiteral("Rapor için gönderilen"));
}

// The accounts a report table covers: a representative's customers and own account, a
// dealer's own account.
CustomerScope reportScope(const SessionUser& u) {
    // A dealer gets representative number 0, so its tables cover only its own account.
    return {u.carino, u.representative() ? u.saticiNo : 0};
}

}  // namespace

void registerReportMethods(Dispatcher& d) {
    // The report tables: the login record names an account the session may act for (checked
    // by the dispatcher); the rows are those of the session's accounts and the date range.
    d.add("RaporAlinanSiparisler", [](Call& c) {
        // An invalid range raises from dateRange before the table is opened, so no partial JSON is
        // written.
        const auto [ilk, son] = dateRange(c);
        JsonTableSink table(c.result());
        c.storage().receivedOrders(reportScope(c.user()), ilk, son, table);
    });
    d.add("RaporEnCokSatilanStoklar", [](Call& c) {
        const auto [ilk, son] = dateRange(c);
        JsonTableSink table(c.result());
        c.storage().bestSellers(reportScope(c.user()), ilk, son, table);
    });

    // raporno, bolum, idno, carino, saticiadi, tarih1, tarih2; out size. The user is the
    // session's (idno is not used); bolum repeats raporno and is not used either.
    d.add("RaporGetir", [](Call& c) {
        // The account is read before the report number is checked, but it is only used by report
        // 6.
        const int raporno = c.integer("raporno");
        const int carino = c.integer("carino");
        if (raporno != kSummary && raporno != kSalesTable) {
            throw RequestError(
                QStringLiteral("%1 numaralı bir rapor yok; rapor numarası 6 (cari özeti, toplu "
                               "alacak vadeleri) ya da 7 (cari alış satış tablosu) olmalı")
                    .arg(raporno));
        }
        // The range is read for every report, although the summary and receivables use only its
        // end day.
        const auto [ilk, son] = dateRange(c);
        QByteArray pdf;
        // Any account above zero selects the account summary; 0 (or a negative number) selects the
        // representative's receivables.
        if (raporno == kSummary && carino > 0) {
            // The dispatcher has checked the account against the session.
            pdf = customerSummaryPdf(c.storage(), carino, son);
        } else if (raporno == kSummary) {
            // ownRepresentative may throw here, before the storage is read for the report.
            pdf = receivablesPdf(c.storage(), ownRepresentative(c, c.text("saticiadi")), son);
        } else {
            pdf = salesTablePdf(c.storage(), ownRepresentative(c, c.text("saticiadi")), ilk, son);
        }
        // The out parameter carries the byte count of the rendered PDF, which is then answered as
        // a stream.
        c.setOut("size", qint64(pdf.size()));
        c.resultStream(pdf);
    });
    // The receivables name no account (0); the account of the others is checked as sent.
}

}  // namespace kv::server
