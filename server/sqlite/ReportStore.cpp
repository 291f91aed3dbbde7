/*
 * Builds reports from the ledger and the orders: one customer's summary (card, totals, open order
 * lines, latest movements) and, for a representative's customers, receivables by age and sales by
 * movement type. Every day bound is half-open: a day's stamps are kept by comparing them with <
 * against the next day's date text. It also finds a representative's number from a typed name and
 * reads the distributor's name from the settings.
 */
#include "sqlite/ReportStore.h"

#include "core/Text.h"

#include <algorithm>
#include <string>

#include "platform/TurkishFold.h"
#include "sqlite/BasketStore.h"

namespace kv::server {

namespace {

// Movements are stamped "YYYY-MM-DDTHH:MM:SS": those of a day and before sort below the next
// day's "YYYY-MM-DD".
std::string dayAfter(QDate d) {
    // For example, a movement stamped at 23:59 on day D still sorts below day D+1's plain date
    // text, so tarih < dayAfter(D) keeps all of day D.
    return d.addDays(1).toString(Qt::ISODate).toStdString();
}
std::string day(QDate d) {
    return d.toString(Qt::ISODate).toStdString();
}

QDate dateOf(std::string_view stamp) {
    // Only the first ten characters, the date part, are parsed; a stamp that does not parse gives
    // an invalid QDate.
    return QDate::fromString(q(stamp.substr(0, 10)), Qt::ISODate);
}

std::optional<ReportAccountCard> readCard(Database& db, int carino) {
    auto st = db.prepare(R"sql(
SELECT c.carino, c.carikod, c.cariadi, c.adres1, c.adres2, c.ilce, c.sehir, c.tel1, c.tel2,
       c.gsm, c.fax1, c.yetkili, coalesce(s.adi, ''), c.iskonto
FROM cariler c LEFT JOIN saticilar s ON s.saticino = c.saticino
WHERE c.carino = ?1)sql");
    st.bind(1, carino);
    if (!st.step())
        return std::nullopt;
    // text() reads column i and then moves i on, so the assignments below must follow the SELECT's
    // column order; iskonto ends up read from column 13.
    int i = 1;
    const auto text = [&] { return q(st.getText(i++)); };
    ReportAccountCard k;
    k.carino = int(st.getInt(0));
    k.carikod = text();
    k.cariadi = text();
    k.adres1 = text();
    k.adres2 = text();
    k.ilce = text();
    k.sehir = text();
    k.tel1 = text();
    k.tel2 = text();
    k.gsm = text();
    k.fax1 = text();
    k.yetkili = text();
    k.saticiAdi = text();
    k.iskonto = st.getDouble(i);
    return k;
}

void readOpenLines(Database& db, int carino, QDate tarih, CustomerSummary& s) {
    auto st = db.prepare(R"sql(
SELECT o.sirano, o.zaman, l.barkod, l.stokadi, l.miktar, l.teslimedilen, l.bakiye,
       l.birimfiyat_kr, l.indirim1_onbinde, l.kdv_onbinde, l.netbirimfiyat_kr
FROM siparis_satirlari l JOIN siparisler o ON o.sirano = l.siparisno
WHERE o.carino = ?1 AND l.bakiye > 0 AND o.zaman < ?2
ORDER BY o.sirano, l.sirano)sql");
    // Only orders placed up to and including the report's day are counted.
    st.bind(1, carino).bind(2, dayAfter(tarih));
    while (st.step()) {
        ReportOpenLine l;
        l.siparisno = st.getInt(0);
        l.tarih = dateOf(st.getText(1));
        l.barkod = q(st.getText(2));
        l.stokadi = q(st.getText(3));
        l.miktar = st.getDouble(4);
        l.teslimedilen = st.getDouble(5);
        l.kalan = st.getDouble(6);
        l.netBirimFiyat = st.getInt(10);
        // The open quantity priced as the line itself is priced.
        l.acikTutar =
            lineAmounts(l.kalan, st.getInt(7), int(st.getInt(8)), int(st.getInt(9))).netTutar;
        s.acikSatirlar.push_back(l);
    }
}

void readLastMovements(Database& db, int carino, QDate tarih, CustomerSummary& s) {
    // The running balance is summed over every movement before the bound, in date then id order,
    // and only then does the limit pick the latest kSummaryMovements. So each shown balance
    // includes older, unshown movements.
    auto st = db.prepare(R"sql(
SELECT tarih, turadi, evrakno, aciklama, borc_kr, alacak_kr, bakiye_kr
FROM (SELECT h.*, sum(borc_kr - alacak_kr) OVER (ORDER BY tarih, id) AS bakiye_kr
      FROM cari_hareketler h WHERE carino = ?1 AND tarih < ?2)
ORDER BY tarih DESC, id DESC LIMIT ?3)sql");
    st.bind(1, carino).bind(2, dayAfter(tarih)).bind(3, kSummaryMovements);
    while (st.step()) {
        ReportMovement m;
        m.tarih = dateOf(st.getText(0));
        m.turadi = q(st.getText(1));
        m.evrakno = q(st.getText(2));
        m.aciklama = q(st.getText(3));
        m.borc = st.getInt(4);
        m.alacak = st.getInt(5);
        m.bakiye = st.getInt(6);
        s.sonHareketler.push_back(m);
    }
    // The query returns the newest rows first so the limit keeps the latest ones; reversing them
    // gives the report oldest first.
    std::reverse(s.sonHareketler.begin(), s.sonHareketler.end());
}

// Puts an amount of a debit due `gun` days after the report's day (before it when negative)
// into its part.
void age(ReceivableRow& r, int gun, std::int64_t tutar) {
    // For example, -1 goes to gecmis, 0 and 30 to gun30, 31 to gun60, 90 to gun90, and 91 or more
    // to sonra.
    if (gun < 0)
        r.gecmis += tutar;
    else if (gun <= 30)
        r.gun30 += tutar;
    else if (gun <= 60)
        r.gun60 += tutar;
    else if (gun <= 90)
        r.gun90 += tutar;
    else
        r.sonra += tutar;
}

}  // namespace

std::optional<CustomerSummary> readCustomerSummary(Database& db, int carino, QDate tarih) {
    auto card = readCard(db, carino);
    // Only a missing account gives nullopt; an account with no movements gets zero totals through
    // coalesce.
    if (!card)
        return std::nullopt;
    CustomerSummary s;
    s.kart = *card;
    auto sums = db.prepare(
        "SELECT coalesce(sum(borc_kr), 0), coalesce(sum(alacak_kr), 0), count(*) "
        "FROM cari_hareketler WHERE carino = ?1 AND tarih < ?2");
    sums.bind(1, carino).bind(2, dayAfter(tarih));
    sums.step();
    s.borc = sums.getInt(0);
    s.alacak = sums.getInt(1);
    s.hareketSayisi = int(sums.getInt(2));
    readOpenLines(db, carino, tarih, s);
    readLastMovements(db, carino, tarih, s);
    return s;
}

std::vector<ReceivableRow> readReceivables(Database& db, int saticino, QDate tarih) {
    // Each customer's movements up to the day, newest first, with the days from the report's
    // day to the debit's due date.
    auto st = db.prepare(R"sql(
SELECT c.carino, c.carikod, c.cariadi, coalesce(h.borc_kr, 0), coalesce(h.alacak_kr, 0),
       CAST(julianday(date(h.tarih)) + coalesce(f.vade_gun, 0) - julianday(?3) AS INTEGER)
FROM cariler c
LEFT JOIN cari_hareketler h ON h.carino = c.carino AND h.tarih < ?2
LEFT JOIN faturalar f ON f.hareketid = h.id
WHERE c.saticino = ?1
ORDER BY c.carikod, c.carino, h.tarih DESC, h.id DESC)sql");
    st.bind(1, saticino).bind(2, dayAfter(tarih)).bind(3, day(tarih));
    struct Debit {
        std::int64_t tutar;
        int gun;
    };
    std::vector<ReceivableRow> out;
    std::vector<Debit> debits;
    // -1 matches no account, so the first row always starts a new customer. The ORDER BY delivers
    // rows grouped by customer.
    std::int64_t carino = -1;
    // The balance is laid over the newest debits first, each taking at most its own amount, so
    // older debits count as paid first. For example, a balance of 150 with debits of 100 due in 10
    // days and 80 overdue puts 100 into gun30 and 50 into gecmis. A zero or credit balance ages
    // nothing.
    const auto finish = [&] {
        if (out.empty())
            return;
        ReceivableRow& r = out.back();
        std::int64_t acik = r.bakiye;
        for (const Debit& d : debits) {
            if (acik <= 0)
                break;
            const std::int64_t part = std::min(acik, d.tutar);
            age(r, d.gun, part);
            acik -= part;
        }
        // A debit balance older than every debit (none recorded) counts as overdue.
        if (acik > 0)
            r.gecmis += acik;
        debits.clear();
    };
    while (st.step()) {
        // A customer without movements still gets a row, because the movements are left-joined
        // with the day bound inside the ON clause; its borc and alacak come back as 0.
        if (st.getInt(0) != carino) {
            finish();
            carino = st.getInt(0);
            ReceivableRow r;
            r.carikod = q(st.getText(1));
            r.cariadi = q(st.getText(2));
            out.push_back(r);
        }
        const std::int64_t borc = st.getInt(3), alacak = st.getInt(4);
        out.back().bakiye += borc - alacak;
        // Credits only lower the balance; only debits are aged.
        if (borc > 0)
            debits.push_back({borc, int(st.getInt(5))});
    }
    finish();
    return out;
}

std::vector<SalesRow> readSalesByCustomer(Database& db, int saticino, QDate ilk, QDate son) {
    // Each movement type adds only to its own column, and a customer with no movements in the
    // range still appears with zeros.
    auto st = db.prepare(R"sql(
SELECT c.carikod, c.cariadi,
       coalesce(sum(CASE WHEN h.tur = 'fatura' THEN h.borc_kr END), 0),
       coalesce(sum(CASE WHEN h.tur = 'iade' THEN h.alacak_kr END), 0),
       coalesce(sum(CASE WHEN h.tur = 'tahsilat' THEN h.alacak_kr END), 0),
       coalesce(sum(CASE WHEN h.tur = 'tediye' THEN h.borc_kr END), 0)
FROM cariler c
LEFT JOIN cari_hareketler h ON h.carino = c.carino AND h.tarih >= ?2 AND h.tarih < ?3
WHERE c.saticino = ?1
GROUP BY c.carino
ORDER BY c.carikod, c.carino)sql");
    // Both ends are inclusive days: the range runs from ilk's date text up to, but not including,
    // the day after son.
    st.bind(1, saticino).bind(2, day(ilk)).bind(3, dayAfter(son));
    std::vector<SalesRow> out;
    while (st.step()) {
        SalesRow r;
        r.carikod = q(st.getText(0));
        r.cariadi = q(st.getText(1));
        r.satis = st.getInt(2);
        r.iade = st.getInt(3);
        r.tahsilat = st.getInt(4);
        r.tediye = st.getInt(5);
        out.push_back(r);
    }
    return out;
}

std::optional<int> readRepresentativeNamed(Database& db, const QString& adi) {
    // The typed name and each candidate go through the same trim and fold, so the match is between
    // folded forms. The first matching row's number is returned.
    const QString wanted = platform::foldTurkishToLatinUpper(adi.trimmed());
    // Candidates are the representatives and the users of musteritipi 1 or 2 that carry a
    // saticino.
    auto st = db.prepare(R"sql(
SELECT adi, saticino FROM saticilar
UNION ALL
SELECT adi, saticino FROM kullanicilar WHERE musteritipi IN (1, 2) AND saticino IS NOT NULL)sql");
    while (st.step()) {
        if (platform::foldTurkishToLatinUpper(q(st.getText(0)).trimmed()) == wanted)
            return int(st.getInt(1));
    }
    return std::nullopt;
}

QString readDistributorName(Database& db) {
    auto st = db.prepare("SELECT deger FROM ayarlar WHERE anahtar = 'firma_adi'");
    // A missing or blank firma_adi setting falls back to a fixed name.
    if (st.step() && !q(st.getText(0)).trimmed().isEmpty())
        return q(st.getText(0)).trimmed();
    return QStringLiteral("Kaveltrim Dornep");
}

}  // namespace kv::server
