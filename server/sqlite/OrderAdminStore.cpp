/*
 * Carries out the distributor's changes to an order: a checked move to another status, and an
 * invoice of what was delivered but not yet invoiced. Both public functions open a Transaction,
 * read the order's head and commit only at the end, so a refuse() before that point commits
 * nothing. invoiceOrder reads each order line into an InvoiceSource and may first deliver every
 * open quantity. It then writes the movement, the invoice head and its lines, updating the
 * in-memory lines as it goes so that its final status check needs no second read.
 */
#include "sqlite/OrderAdminStore.h"

#include "storage/Quantity.h"

#include "storage/Refusal.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sqlite/LedgerStore.h"
#include "sqlite/OrderLineStore.h"
#include "storage/Storage.h"

namespace kv::server {

namespace {

std::string nowStamp() {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        .toStdString();
}

struct OrderHead {
    int carino = 0;
    std::string durum;
    std::string zaman;
};

OrderHead readOrderHead(Database& db, std::int64_t siparisno) {
    auto st = db.prepare("SELECT carino, durum, zaman FROM siparisler WHERE sirano = ?1");
    st.bind(1, siparisno);
    if (!st.step())
        refuse(QStringLiteral("%1 numaralı sipariş yok").arg(siparisno));
    return {int(st.getInt(0)), std::string(st.getText(1)), std::string(st.getText(2))};
}

void refuseIfInvoiced(const OrderHead& o, std::int64_t siparisno) {
    if (o.durum == kOrderInvoiced) {
        refuse(QStringLiteral("%1 numaralı sipariş faturalandı; durumu artık değiştirilemez")
                   .arg(siparisno));
    }
}

// An order line with what of it went out and what of that is invoiced already (its invoice
// lines' quantities), in hundredths.
struct InvoiceSource {
    std::int64_t sirano = 0;
    std::int64_t stokno = 0;
    // bakiye is the quantity still open, teslim what went out and faturali what invoice lines
    // already hold, all as whole hundredths, so 2,5 is 250.
    std::int64_t bakiye = 0;
    std::int64_t teslim = 0;
    std::int64_t faturali = 0;
    std::int64_t fiyatKr = 0;
    int indirim = 0;
    int kdv = 0;
    std::string aciklama;
};

std::vector<InvoiceSource> readInvoiceSources(Database& db, std::int64_t siparisno) {
    // Column 4 sums the quantities of every invoice line that points at this order line, or 0 when
    // there is none. Column 7 adds the second and third discounts, so one test catches either.
    auto st = db.prepare(R"sql(
SELECT l.sirano, l.stokno, l.bakiye, l.teslimedilen,
       coalesce((SELECT sum(f.miktar) FROM fatura_satirlari f WHERE f.siparis_satirno = l.sirano),
                0),
       l.birimfiyat_kr, l.indirim1_onbinde, l.indirim2_onbinde + l.indirim3_onbinde,
       l.kdv_onbinde, l.aciklama
FROM siparis_satirlari l WHERE l.siparisno = ?1 ORDER BY l.sirano)sql");
    st.bind(1, siparisno);
    std::vector<InvoiceSource> out;
    while (st.step()) {
        if (st.getInt(7) != 0) {
            refuse(QStringLiteral("%1 numaralı satırda ikinci ve üçüncü iskonto var; fatura "
                                  "yalnızca tek iskontolu satır taşır")
                       .arg(st.getInt(0)));
        }
        // The stored doubles become whole hundredths, so the later delivered-versus-invoiced
        // comparisons are exact integer comparisons.
        out.push_back({st.getInt(0), st.getInt(1), hundredths(st.getDouble(2)),
                       hundredths(st.getDouble(3)), hundredths(st.getDouble(4)), st.getInt(5),
                       int(st.getInt(6)), int(st.getInt(8)), std::string(st.getText(9))});
    }
    return out;
}

// Delivers every open quantity of the order (an invoice of an order nothing of which was
// recorded as delivered ships it whole).
void deliverOpenQuantities(Database& db, std::int64_t siparisno,
                           std::vector<InvoiceSource>& lines) {
    // The new delivered quantity is rounded to two decimals in SQL, the same rounding
    // recordDelivery uses, so it stays a whole number of hundredths.
    db.prepare(R"sql(
UPDATE siparis_satirlari
SET teslimedilen = round((teslimedilen + bakiye) * 100) / 100.0, bakiye = 0
WHERE siparisno = ?1)sql")
        .bind(1, siparisno)
        .run();
    // The vector mirrors the update, so invoiceOrder's checks see the delivered quantities without
    // reading the rows again.
    for (InvoiceSource& l : lines) {
        l.teslim += l.bakiye;
        l.bakiye = 0;
    }
    appendOrderStatus(db, siparisno, kOrderDelivered);
}

// The payment term of the account's latest sales invoice, 0 when it has none.
int latestTerm(Database& db, int carino) {
    auto st = db.prepare(R"sql(
SELECT f.vade_gun FROM faturalar f JOIN cari_hareketler h ON h.id = f.hareketid
WHERE h.carino = ?1 AND h.tur = 'fatura' ORDER BY h.tarih DESC, h.id DESC LIMIT 1)sql");
    st.bind(1, carino);
    return st.step() ? int(st.getInt(0)) : 0;
}

}  // namespace

void setOrderStatus(Database& db, std::int64_t siparisno, const QString& durum) {
    const std::string d = durum.toStdString();
    if (d == kOrderInvoiced) {
        refuse(QStringLiteral("\"%1\" durumu yalnızca fatura kesilerek verilir (invoice-order)")
                   .arg(durum));
    }
    std::vector<std::string> known(std::begin(kOrderSteps), std::end(kOrderSteps));
    known.push_back(kOrderPartlyDelivered);
    known.push_back(kOrderDelivered);
    if (std::find(known.begin(), known.end(), d) == known.end()) {
        QStringList names;
        for (const std::string& k : known)
            names << QString::fromStdString(k);
        refuse(QStringLiteral("Bilinmeyen sipariş durumu: \"%1\"; geçerli durumlar: %2")
                   .arg(durum, names.join(QStringLiteral(", "))));
    }
    Transaction t(db);
    const OrderHead o = readOrderHead(db, siparisno);
    refuseIfInvoiced(o, siparisno);
    // appendOrderStatus returns false when the order already has this status, and that case is
    // refused rather than silently accepted.
    if (!appendOrderStatus(db, siparisno, d))
        refuse(
            QStringLiteral("%1 numaralı sipariş zaten \"%2\" durumunda").arg(siparisno).arg(durum));
    t.commit();
}

QString invoiceOrder(Database& db, std::int64_t siparisno) {
    Transaction t(db);
    const OrderHead o = readOrderHead(db, siparisno);
    std::vector<InvoiceSource> lines = readInvoiceSources(db, siparisno);
    // Only an order with no delivered quantity on any line is delivered whole. A single line with
    // 0,01 delivered skips this step, and then only what was delivered is invoiced.
    const bool nothingDelivered = std::none_of(lines.begin(), lines.end(),
                                               [](const InvoiceSource& l) { return l.teslim > 0; });
    if (nothingDelivered)
        deliverOpenQuantities(db, siparisno, lines);
    // Nothing to invoice means every line's delivered quantity is already invoiced. The message
    // tells an invoiced order apart from one with nothing new delivered.
    if (std::none_of(lines.begin(), lines.end(),
                     [](const InvoiceSource& l) { return l.teslim > l.faturali; })) {
        refuse(o.durum == kOrderInvoiced
                   ? QStringLiteral("%1 numaralı sipariş zaten faturalandı").arg(siparisno)
                   : QStringLiteral("%1 numaralı siparişte faturalanmamış teslim edilmiş miktar "
                                    "yok")
                         .arg(siparisno));
    }

    const std::string tarih = nowStamp();
    // The movement starts with an empty document number and no debit. Both are set after the
    // lines, once the id and the total are known.
    db.prepare(R"sql(
INSERT INTO cari_hareketler (carino, tarih, tur, turadi, evrakno, aciklama)
VALUES (?1, ?2, 'fatura', 'Satış Faturası', '', ?3))sql")
        .bind(1, o.carino)
        .bind(2, tarih)
        .bind(3, QStringLiteral("%1 numaralı sipariş").arg(siparisno).toStdString())
        .run();
    // The id of the movement just inserted links the invoice head and lines to it. For example, id
    // 42 ends the document number in 000042; an id longer than six digits is written whole,
    // because the width is only a minimum.
    const std::int64_t id = db.lastInsertId();
    // The movement's number makes the document number unique: KVF, the year, six digits.
    const QString evrakno =
        QStringLiteral("KVF%1%2").arg(QDate::currentDate().year()).arg(id, 6, 10, QLatin1Char('0'));
    // The invoice takes the account's representative and its latest payment term, and stores the
    // order number as text along with the order's own time.
    db.prepare(R"sql(
INSERT INTO faturalar (hareketid, saticino, vade_gun, irsaliyeno, irsaliye_tarihi, siparisno,
                       siparis_tarihi)
VALUES (?1, (SELECT saticino FROM cariler WHERE carino = ?2), ?3, '', ?4, ?5, ?6))sql")
        .bind(1, id)
        .bind(2, o.carino)
        .bind(3, latestTerm(db, o.carino))
        .bind(4, tarih)
        .bind(5, std::to_string(siparisno))
        .bind(6, o.zaman)
        .run();

    InvoiceLineWriter writer(db);
    std::int64_t toplam = 0;
    // sira counts only the lines actually written, so invoice lines are numbered 1, 2, 3 even when
    // some order lines are skipped.
    int sira = 0;
    for (InvoiceSource& l : lines) {
        // For example, 500 delivered and 200 invoiced hundredths give 300, passed on as 3,00. A
        // fully invoiced line gives 0 and is skipped.
        const std::int64_t miktar = l.teslim - l.faturali;
        if (miktar <= 0)
            continue;
        // toplam adds up what add() returns for each line. That sum becomes the movement's debit
        // and the growth of the account's tlborc.
        toplam += writer.add(id, ++sira, l.stokno, double(miktar) / 100, l.fiyatKr, l.indirim,
                             l.kdv, l.aciklama, l.sirano);
        l.faturali = l.teslim;
    }
    db.prepare("UPDATE cari_hareketler SET evrakno = ?2, borc_kr = ?3 WHERE id = ?1")
        .bind(1, id)
        .bind(2, evrakno.toStdString())
        .bind(3, toplam)
        .run();
    db.prepare("UPDATE cariler SET tlborc_kr = tlborc_kr + ?2 WHERE carino = ?1")
        .bind(1, o.carino)
        .bind(2, toplam)
        .run();
    // A line that is still open, or has delivered quantity not yet invoiced, keeps the order out
    // of Faturalandı; a partly delivered order keeps its delivery status.
    if (std::all_of(lines.begin(), lines.end(), [](const InvoiceSource& l) {
            return l.bakiye == 0 && l.faturali == l.teslim;
        })) {
        appendOrderStatus(db, siparisno, kOrderInvoiced);
    }
    t.commit();
    return evrakno;
}

}  // namespace kv::server
