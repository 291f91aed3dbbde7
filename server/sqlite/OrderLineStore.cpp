/*
 * Reads an account's order lines through one shared query and records deliveries against them.
 * readItemOrderLines and readOpenBalances bind that same statement with different filters.
 * recordDelivery checks the request, updates one line, then works out the order's delivery status
 * from all its lines and records it with appendOrderStatus, all inside one transaction.
 */
#include "sqlite/OrderLineStore.h"

#include "storage/Refusal.h"

#include <QDateTime>
#include <QString>
#include <cmath>
#include <string>

#include "sqlite/BasketStore.h"

namespace kv::server {

namespace {

// An order line with its order, item, account and giver, in the columns of
// orderLineColumns(). TESLIMEDILEN is what went out, KALAN what is still open; ELDEKI,
// DURUM, ALINANSIPARIS and VERILENSIPARIS are the item's stock figures as the stock lists
// give them. ILKFIYAT is the line's price as it was ordered, before any price change.
const char* const kOrderLineSelect = R"sql(
SELECT julianday(o.zaman) - 2415018.5, l.sirano, o.sirano, o.carino,
       julianday(date(o.zaman)) - 2415018.5, 1, l.stokno, l.barkod,
       s.finishkod, s.oemno, l.stokadi, l.miktar, l.birimfiyat_kr / 100.0,
       coalesce(l.ilkfiyat_kr, l.birimfiyat_kr) / 100.0, l.tutar_kr / 100.0, l.indirim1_onbinde / 100.0,
       l.indirim2_onbinde / 100.0, l.indirim3_onbinde / 100.0, l.indirimtutar_kr / 100.0,
       l.netbirimfiyat_kr / 100.0, l.kdv_onbinde / 100.0, l.vergitutari_kr / 100.0,
       l.nettutar_kr / 100.0, o.kur, o.kurtl, l.verenid, o.teslimid, o.kargofirmaid, o.sirano,
       l.verensatici, time(o.zaman), l.aciklama, coalesce(k.adi, ''), c.carikod, c.cariadi,
       s.oem1, s.oem3, s.oem2, s.oem4, s.digeradi, s.dpkod, s.pkod, l.stokno, s.ureticikodu,
       s.marka, s.model, s.anagrup, s.ozelkod, t.adi, kt.adi, l.teslimedilen, l.bakiye,
       l.sirano, s.kalan, s.durum, s.alinansiparis, s.verilensiparis
FROM siparis_satirlari l
JOIN siparisler o ON o.sirano = l.siparisno
JOIN stoklar s ON s.stokno = l.stokno
JOIN cariler c ON c.carino = o.carino
JOIN teslim_turleri t ON t.id = o.teslimid
JOIN kargo_turleri kt ON kt.id = o.kargoturid
LEFT JOIN kullanicilar k ON k.sirano = l.verenid
WHERE o.carino = ?1 AND (?2 = 0 OR l.stokno = ?2) AND (?3 = 0 OR l.bakiye > 0)
ORDER BY o.sirano DESC, l.sirano)sql";

}  // namespace

// The durum <> ?2 guard makes a repeat of the current status touch no row. changes() then reads 0,
// so no history row is written and false is returned.
bool appendOrderStatus(Database& db, std::int64_t siparisno, const std::string& durum) {
    db.prepare("UPDATE siparisler SET durum = ?2 WHERE sirano = ?1 AND durum <> ?2")
        .bind(1, siparisno)
        .bind(2, durum)
        .run();
    if (db.changes() == 0)
        return false;
    db.prepare("INSERT INTO siparis_durumlari (siparisno, durum, zaman) VALUES (?1, ?2, ?3)")
        .bind(1, siparisno)
        .bind(2, durum)
        .bind(3, QDateTime::currentDateTime()
                     .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                     .toStdString())
        .run();
    return true;
}

int readItemOrderLines(Database& db, int carino, int stokno, TableSink& out) {
    Statement st = db.prepare(kOrderLineSelect);
    // Binding stokno 0 lets every item through, and ?3 = 0 keeps closed lines as well.
    st.bind(1, carino).bind(2, stokno).bind(3, 0);
    return readTable(st, orderLineColumns(), out);
}

int readOpenBalances(Database& db, int carino, TableSink& out) {
    Statement st = db.prepare(kOrderLineSelect);
    // ?3 = 1 keeps only lines whose bakiye is above 0, for any item.
    st.bind(1, carino).bind(2, 0).bind(3, 1);
    return readTable(st, orderLineColumns(), out);
}

void recordDelivery(Database& db, std::int64_t satir, double miktar) {
    // The quantity is checked with quantityValid before the transaction opens, so a bad quantity
    // does no database work.
    if (!quantityValid(miktar))
        refuse(
            QStringLiteral("Teslim miktarı 0,01 ile 100 000 arasında, en çok iki ondalıklı "
                           "olmalı"));
    Transaction t(db);
    std::int64_t siparisno = 0;
    double bakiye = 0;
    {
        auto line = db.prepare("SELECT siparisno, bakiye FROM siparis_satirlari WHERE sirano = ?1");
        line.bind(1, satir);
        // An unknown line is refused before anything is written in the transaction.
        if (!line.step())
            refuse(QStringLiteral("%1 numaralı sipariş satırı yok").arg(satir));
        siparisno = line.getInt(0);
        bakiye = line.getDouble(1);
    }
    // Quantities are whole hundredths: compared as such, 0,1 + 0,2 is 0,3.
    const auto yuzde = [](double v) { return std::llround(v * 100); };
    if (yuzde(miktar) > yuzde(bakiye)) {
        refuse(QStringLiteral("%1 numaralı satırın açık bakiyesi %2; %3 teslim edilemez")
                   .arg(satir)
                   .arg(bakiye)
                   .arg(miktar));
    }
    // Both columns are rounded to two decimals in SQL, so they stay whole hundredths after the
    // addition and subtraction.
    db.prepare(R"sql(
UPDATE siparis_satirlari
SET teslimedilen = round((teslimedilen + ?2) * 100) / 100.0,
    bakiye = round((bakiye - ?2) * 100) / 100.0
WHERE sirano = ?1)sql")
        .bind(1, satir)
        .bind(2, miktar)
        .run();

    // The status comes from every line of the order, not just this one: a single open line
    // anywhere keeps the order partly delivered.
    bool acik = false;
    {
        auto st = db.prepare(
            "SELECT count(*) FROM siparis_satirlari WHERE siparisno = ?1 AND bakiye > 0");
        st.bind(1, siparisno);
        st.step();
        acik = st.getInt(0) > 0;
    }
    // When the order already has that status, appendOrderStatus changes nothing, so repeated
    // partial deliveries add no duplicate history rows.
    appendOrderStatus(db, siparisno, acik ? kOrderPartlyDelivered : kOrderDelivered);
    t.commit();
}

}  // namespace kv::server
