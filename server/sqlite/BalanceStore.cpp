/*
 * Carries out a balance change on one order line, all inside a single Transaction. It reads the
 * named line together with its order's account and checks it against what the client sent. It then
 * rewrites the line's open balance or its price and amounts, and records the old and new values in
 * bakiye_degisiklikleri. Finally it marks the order finished when no open quantity remains. Every
 * refuse() is thrown before t.commit(), which is the last step. readOrderLineOwner reuses the same
 * line reader.
 */
#include "sqlite/BalanceStore.h"

#include "storage/Quantity.h"

#include "storage/Refusal.h"

#include <QDateTime>
#include <cmath>
#include <string>

#include "sqlite/BasketStore.h"
#include "sqlite/OrderLineStore.h"

namespace kv::server {

namespace {

QString number(double v) {
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

struct Line {
    int carino = 0;
    int stokno = 0;
    std::string barkod;
    std::int64_t siparisno = 0;
    double miktar = 0;
    double bakiye = 0;
    double teslim = 0;
    std::int64_t fiyatKr = 0;
    int indirim = 0;
    int kdv = 0;
};

// Joins the line's order to get the account; nullopt when no line has sirano satir.
std::optional<Line> readLine(Database& db, std::int64_t satir) {
    auto st = db.prepare(R"sql(
SELECT o.carino, l.stokno, l.barkod, l.siparisno, l.miktar, l.bakiye, l.teslimedilen,
       l.birimfiyat_kr, l.indirim1_onbinde, l.kdv_onbinde
FROM siparis_satirlari l JOIN siparisler o ON o.sirano = l.siparisno
WHERE l.sirano = ?1)sql");
    st.bind(1, satir);
    if (!st.step())
        return std::nullopt;
    Line l;
    l.carino = int(st.getInt(0));
    l.stokno = int(st.getInt(1));
    l.barkod = std::string(st.getText(2));
    l.siparisno = st.getInt(3);
    l.miktar = st.getDouble(4);
    l.bakiye = st.getDouble(5);
    l.teslim = st.getDouble(6);
    l.fiyatKr = st.getInt(7);
    l.indirim = int(st.getInt(8));
    l.kdv = int(st.getInt(9));
    return l;
}

// The line the change names: the account's, with its numbers and codes as shown, and with an
// open balance still.
Line namedLine(Database& db, const BalanceChange& c) {
    const std::optional<Line> l = readLine(db, c.siparisSirano);
    // A missing line and another account's line get the same refusal.
    if (!l || l->carino != c.carino)
        refuse(QStringLiteral("%1 numaralı sipariş satırı bu carinin değil").arg(c.siparisSirano));
    // A price change does not compare the item; every other kind must name the line's own stokno.
    // The basket number must equal the order line's number, since order lines keep their basket
    // sirano.
    const bool itemMatches = c.kind == BalanceChange::Kind::Price || c.stokno == l->stokno;
    if (c.sepetSirano != c.siparisSirano || !itemMatches || c.barkod.toStdString() != l->barkod) {
        refuse(
            QStringLiteral("Satırın bilgileri sunucudakiyle uyuşmuyor; listeyi yenileyip "
                           "yeniden deneyin"));
    }
    // Compared in hundredths, like the other quantity checks in this file.
    if (hundredths(l->bakiye) <= 0)
        refuse(QStringLiteral("Bu satırın açık bakiyesi kalmadı"));
    return *l;
}

void writeAmounts(Database& db, std::int64_t satir, double miktar, std::int64_t fiyatKr,
                  int indirim, int kdv) {
    // Only the first discount, the quantity, the price and the derived amounts are written; the
    // VAT rate passed in is the line's own and is not changed.
    const LineAmounts a = lineAmounts(miktar, fiyatKr, indirim, kdv);
    db.prepare(R"sql(
UPDATE siparis_satirlari
SET miktar = ?2, birimfiyat_kr = ?3, indirim1_onbinde = ?4, tutar_kr = ?5,
    indirimtutar_kr = ?6, netbirimfiyat_kr = ?7, nettutar_kr = ?8, vergitutari_kr = ?9
WHERE sirano = ?1)sql")
        .bind(1, satir)
        .bind(2, miktar)
        .bind(3, fiyatKr)
        .bind(4, indirim)
        .bind(5, a.tutar)
        .bind(6, a.indirimTutar)
        .bind(7, a.netBirimFiyat)
        .bind(8, a.netTutar)
        .bind(9, a.vergiTutari)
        .run();
}

// After the last open quantity of an order is closed, the order is delivered or, when
// nothing of it went out, cancelled.
void closeOrderIfDone(Database& db, std::int64_t siparisno) {
    // sum(bakiye > 0) counts lines still open and sum(teslimedilen > 0) counts lines with anything
    // delivered; coalesce turns the empty sum of an order without lines into 0.
    auto st = db.prepare(R"sql(
SELECT coalesce(sum(bakiye > 0), 0), coalesce(sum(teslimedilen > 0), 0)
FROM siparis_satirlari WHERE siparisno = ?1)sql");
    st.bind(1, siparisno);
    st.step();
    // Example: line A has balance 0 and 3 delivered, line B was just zeroed with nothing
    // delivered; no line is open and one has deliveries, so the order is marked delivered.
    if (st.getInt(0) > 0)
        return;
    appendOrderStatus(db, siparisno, st.getInt(1) > 0 ? kOrderDelivered : kOrderCancelled);
}

}  // namespace

std::optional<Storage::LineOwner> readOrderLineOwner(Database& db, std::int64_t satir) {
    const std::optional<Line> l = readLine(db, satir);
    if (!l)
        return std::nullopt;
    return Storage::LineOwner{l->carino, l->stokno};
}

void changeBalance(Database& db, const BalanceChange& c) {
    using Kind = BalanceChange::Kind;
    // The transaction spans the read as well as the writes, so the checks and the update see the
    // same state.
    Transaction t(db);
    const Line l = namedLine(db, c);
    double yeniBakiye = l.bakiye;
    std::int64_t yeniFiyat = l.fiyatKr;
    int yeniIndirim = l.indirim;
    // Starts as the Delete record's kind; each value must be one the bakiye_degisiklikleri CHECK
    // allows.
    const char* tur = "sil";
    switch (c.kind) {
        case Kind::Delete:
            // Delete goes ahead only if the client still sees the current balance, so a balance
            // changed in the meantime is not closed blindly.
            if (hundredths(c.bakiye) != hundredths(l.bakiye)) {
                refuse(QStringLiteral("Satırın bakiyesi bu arada değişti (şimdi %1); listeyi "
                                      "yenileyip yeniden deneyin")
                           .arg(number(l.bakiye)));
            }
            yeniBakiye = 0;
            break;
        case Kind::Quantity: {
            tur = "miktar";
            if (!quantityValid(c.bakiye)) {
                refuse(
                    QStringLiteral("Yeni bakiye 0,01 ile 100 000 arasında, en çok iki "
                                   "ondalıklı olmalı"));
            }
            yeniBakiye = c.bakiye;
            // The ordered quantity is never less than what went out and what is still open.
            const double gerekli = double(hundredths(l.teslim) + hundredths(yeniBakiye)) / 100;
            if (hundredths(gerekli) > hundredths(l.miktar)) {
                if (!quantityValid(gerekli))
                    refuse(QStringLiteral("Siparişin miktarı 100 000'i aşamaz"));
                writeAmounts(db, c.siparisSirano, gerekli, l.fiyatKr, l.indirim, l.kdv);
            }
            break;
        }
        case Kind::Price:
            tur = "fiyat";
            // Checked as stored (kuruş, hundredths of a percent): 99,995 % would become 100 %.
            if (!(c.fiyat >= 0.01 && c.fiyat <= kMaxUnitPrice) ||
                !(c.indirim >= 0 && c.indirim < 100) || onbinde(c.indirim) >= 10000) {
                refuse(
                    QStringLiteral("Fiyat en az 0,01 TL, indirim oranı 0 ile 100 arasında "
                                   "olmalı"));
            }
            yeniFiyat = kurus(c.fiyat);
            yeniIndirim = onbinde(c.indirim);
            // coalesce sets ilkfiyat_kr only while it is empty, so later repricings keep the price
            // the line had before its first change.
            db.prepare(R"sql(
UPDATE siparis_satirlari SET ilkfiyat_kr = coalesce(ilkfiyat_kr, birimfiyat_kr)
WHERE sirano = ?1)sql")
                .bind(1, c.siparisSirano)
                .run();
            // Amounts are recomputed from the current ordered quantity; the open balance stays as
            // it was.
            writeAmounts(db, c.siparisSirano, l.miktar, yeniFiyat, yeniIndirim, l.kdv);
            break;
    }
    // Only Delete and Quantity touch bakiye; for Price, yeniBakiye still equals the old balance
    // and is recorded as such.
    if (c.kind != Kind::Price) {
        db.prepare("UPDATE siparis_satirlari SET bakiye = ?2 WHERE sirano = ?1")
            .bind(1, c.siparisSirano)
            .bind(2, yeniBakiye)
            .run();
    }
    // Every change writes one history row with old and new balance, price and discount, including
    // values that did not change; zaman is local time without a zone.
    db.prepare(R"sql(
INSERT INTO bakiye_degisiklikleri
  (satirno, tur, eski_bakiye, yeni_bakiye, eski_fiyat_kr, yeni_fiyat_kr, eski_indirim_onbinde,
   yeni_indirim_onbinde, kullanici, zaman)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))sql")
        .bind(1, c.siparisSirano)
        .bind(2, tur)
        .bind(3, l.bakiye)
        .bind(4, yeniBakiye)
        .bind(5, l.fiyatKr)
        .bind(6, yeniFiyat)
        .bind(7, l.indirim)
        .bind(8, yeniIndirim)
        .bind(9, c.kullanici)
        .bind(10, QDateTime::currentDateTime()
                      .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                      .toStdString())
        .run();
    // Only a balance change can leave an order with nothing open, so only then is its status
    // checked.
    if (c.kind != Kind::Price)
        closeOrderIfDone(db, l.siparisno);
    t.commit();
}

}  // namespace kv::server
