// The demo ledger: a year of invoices, returns, collections and payments for every account,
// deterministic by seed, after which each account's debit and credit totals are those of its
// movements. Invoice lines name items of the catalogue and are priced as the basket prices
// them (BasketStore.h): the item's list price less the account's discount, the item's VAT.
#include <QDate>
#include <QString>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "demo/DemoData.h"
#include "sqlite/BasketStore.h"
#include "sqlite/LedgerStore.h"
#include "sqlite/Sqlite.h"

namespace kv::server {

namespace {

// All dates and document numbers of the ledger fall in this year. The devir is stamped on its 1
// January, and the last payment back on its 31 December.
constexpr int kYear = 2025;

// accounts() reads this from cariler. iskontoOnbinde is iskonto times 100, rounded, so 12.5 gives
// 1250. saticino is 0 when the account has no representative.
struct DemoAccount {
    int carino = 0;
    int iskontoOnbinde = 0;
    int saticino = 0;
};

// items() reads this from stoklar. fiyatKr is listefiyat_kr, and kdvOnbinde is kdv times 100,
// rounded.
struct Item {
    std::int64_t stokno = 0;
    std::int64_t fiyatKr = 0;
    int kdvOnbinde = 0;
};

// vadeGun moves a row's vade forward from the document day: a Çek row written on 28 March falls
// due 60 days later, on 27 May.
struct CollectionRow {
    const char* cins;
    int vadeGun;  // days after the document
    const char* aciklama;
};
// splitRows picks a kind by index rng() % 5, and the payment back takes index 3 directly.
// Reordering the entries changes both.
const CollectionRow kCollectionKinds[] = {
    {"Nakit", 0, "Elden tahsil edildi"},  {"Çek", 60, "Müşteri çeki"},
    {"Kredi Kartı", 30, "POS tahsilatı"}, {"Havale/EFT", 0, "Banka havalesi"},
    {"Senet", 90, "Müşteri senedi"},
};

// Hour and minute are zero-padded and seconds are always 00: 7 March with 9 and 5 gives
// "2025-03-07T09:05:00".
std::string stamp(const QDate& d, int hour, int minute) {
    return QStringLiteral("%1T%2:%3:00")
        .arg(d.toString(Qt::ISODate))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// The prefix, then the year, then the sequence padded to at least six digits: number("KVF", 42)
// gives "KVF2025000042".
std::string number(const char* prefix, int seq) {
    return prefix + std::to_string(kYear) +
           QStringLiteral("%1").arg(seq, 6, 10, QLatin1Char('0')).toStdString();
}

// Each statement is prepared once and reused; every call binds, runs and resets it so the next
// call starts clean. Invoices and collections insert their movement with zero amounts, write their
// lines, then set the amounts from the lines' sum.
class LedgerWriter {
  public:
    // Members are initialised in declaration order, which this list follows. nullif turns the 0
    // that accounts() gives for an account without a representative back into NULL.
    explicit LedgerWriter(Database& db)
        : db_(db),
          movement_(db.prepare(
              "INSERT INTO cari_hareketler (carino, tarih, tur, turadi, evrakno, aciklama, "
              "borc_kr, alacak_kr) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")),
          invoice_(db.prepare("INSERT INTO faturalar (hareketid, saticino, vade_gun, irsaliyeno, "
                              "irsaliye_tarihi, siparisno, siparis_tarihi) "
                              "VALUES (?1, nullif(?2, 0), ?3, ?4, ?5, ?6, ?7)")),
          lines_(db),
          collectionRow_(
              db.prepare("INSERT INTO tahsilat_satirlari (hareketid, sira, cins, vade, tutar_kr, "
                         "aciklama, ref) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")),
          amount_(
              db.prepare("UPDATE cari_hareketler SET borc_kr = ?2, alacak_kr = ?3 WHERE id = ?1")) {
    }

    // A movement with its amount; returns its number.
    std::int64_t movement(int carino, const std::string& tarih, const char* tur, const char* turadi,
                          const std::string& evrakno, const std::string& aciklama,
                          std::int64_t borc, std::int64_t alacak) {
        movement_.bind(1, carino)
            .bind(2, tarih)
            .bind(3, tur)
            .bind(4, turadi)
            .bind(5, evrakno)
            .bind(6, aciklama)
            .bind(7, borc)
            .bind(8, alacak)
            .run();
        movement_.reset();
        // Read right after the insert, because any other insert in between would change it.
        // Callers use it as the hareketid of the invoice and collection rows.
        return db_.lastInsertId();
    }

    // An invoice (or, with `iade`, a return) of the lines; returns its total with VAT.
    std::int64_t invoice(const DemoAccount& a, const QDate& day, int seq, bool iade,
                         const std::vector<std::pair<Item, int>>& lines, int vadeGun) {
        // seq is shared by every document of every account, so each number is unique within the
        // year. KVI marks returns and KVF invoices.
        const std::string evrak = number(iade ? "KVI" : "KVF", seq);
        // The hour is 10 + seq % 7 (10 to 16) and the minute is seq * 7 % 60, so seq 9 gives
        // 12:03. Amounts stay 0 until the lines are summed.
        const std::int64_t id =
            movement(a.carino, stamp(day, 10 + seq % 7, seq * 7 % 60), iade ? "iade" : "fatura",
                     iade ? "Satış İade Faturası" : "Satış Faturası", evrak,
                     iade ? "Hasarlı / yanlış parça iadesi" : "Toptan parça satışı", 0, 0);
        // The order is one to three days before the invoice: seq 9 gives 9 % 3 = 0, so one day
        // before.
        const QDate order = day.addDays(-(1 + seq % 3));
        // The irsaliye shares seq under the KVS prefix and is stamped 09:00 on the invoice day.
        // Returns carry no vade and an empty siparisno.
        invoice_.bind(1, id)
            .bind(2, a.saticino)
            .bind(3, iade ? 0 : vadeGun)
            .bind(4, number("KVS", seq))
            .bind(5, stamp(day, 9, 0))
            .bind(6, iade ? std::string() : "W" + std::to_string(700000 + seq))
            .bind(7, stamp(order, 15, 30))
            .run();
        invoice_.reset();
        std::int64_t total = 0;
        int sira = 0;
        for (const auto& [item, miktar] : lines) {
            // Lines are numbered from 1, and the amount each add returns is summed into the
            // document's total.
            total += lines_.add(id, ++sira, item.stokno, double(miktar), item.fiyatKr,
                                a.iskontoOnbinde, item.kdvOnbinde);
        }
        // An invoice's total goes to borc and a return's total to alacak.
        setAmount(id, iade ? 0 : total, iade ? total : 0);
        return total;
    }

    // A collection (or, with `tediye`, a payment to the account) of the rows' amounts.
    void collection(int carino, const QDate& day, int seq, bool tediye,
                    const std::vector<std::pair<const CollectionRow*, std::int64_t>>& rows) {
        const std::string evrak = number(tediye ? "KVD" : "KVT", seq);
        // The hour is 14 + seq % 3 (14 to 16) and the minute is seq * 11 % 60.
        const std::int64_t id =
            movement(carino, stamp(day, 14 + seq % 3, seq * 11 % 60),
                     tediye ? "tediye" : "tahsilat", tediye ? "Tediye" : "Tahsilat", evrak,
                     tediye ? "Fazla ödemenin iadesi" : "Dönem tahsilatı", 0, 0);
        std::int64_t total = 0;
        int sira = 0;
        for (const auto& [kind, tutar] : rows) {
            // Rows are numbered from 1, and ref joins the document number with the row number, as
            // in "KVT2025000042-2".
            ++sira;
            collectionRow_.bind(1, id)
                .bind(2, sira)
                .bind(3, kind->cins)
                .bind(4, stamp(day.addDays(kind->vadeGun), 0, 0))
                .bind(5, tutar)
                .bind(6, kind->aciklama)
                .bind(7, evrak + "-" + std::to_string(sira))
                .run();
            collectionRow_.reset();
            total += tutar;
        }
        // A payment back is booked as borc and a collection as alacak. Empty rows leave both at 0.
        setAmount(id, tediye ? total : 0, tediye ? 0 : total);
    }

  private:
    // Fills in the amounts of a movement that was inserted with zeros.
    void setAmount(std::int64_t id, std::int64_t borc, std::int64_t alacak) {
        amount_.bind(1, id).bind(2, borc).bind(3, alacak).run();
        amount_.reset();
    }

    // Only used for lastInsertId after a movement insert.
    Database& db_;
    Statement movement_, invoice_;
    InvoiceLineWriter lines_;
    Statement collectionRow_, amount_;
};

// Ordered by carino, so seq, and with it every document number, follows the accounts in the same
// order on every run.
std::vector<DemoAccount> accounts(Database& db) {
    auto st = db.prepare(
        "SELECT carino, CAST(round(iskonto * 100) AS INTEGER), coalesce(saticino, 0) "
        "FROM cariler ORDER BY carino");
    std::vector<DemoAccount> out;
    while (st.step())
        out.push_back({int(st.getInt(0)), int(st.getInt(1)), int(st.getInt(2))});
    return out;
}

// Ordered by stokno, so an index drawn from the generator names the same item on every run with
// the same seed.
std::vector<Item> items(Database& db) {
    auto st = db.prepare(
        "SELECT stokno, listefiyat_kr, "
        "CAST(round(kdv * 100) AS INTEGER) FROM stoklar ORDER BY stokno");
    std::vector<Item> out;
    while (st.step())
        out.push_back({st.getInt(0), st.getInt(1), int(st.getInt(2))});
    return out;
}

// Splits an amount into 1 to 3 rows of different kinds.
std::vector<std::pair<const CollectionRow*, std::int64_t>> splitRows(std::mt19937_64& rng,
                                                                     std::int64_t amount) {
    // Amounts of 300000 or more take one to three rows; smaller amounts take one. Each row but the
    // last gets an even share of what is left, cut down to a multiple of 1000, and the last row
    // takes the rest, so the rows sum to the amount. For example, 1000000 in three rows gives
    // 333000, 333000 and 334000. Each row's kind is drawn on its own.
    const int n = amount >= 300000 ? int(1 + rng() % 3) : 1;
    std::vector<std::pair<const CollectionRow*, std::int64_t>> rows;
    std::int64_t left = amount;
    for (int i = 0; i < n; ++i) {
        const CollectionRow* kind = &kCollectionKinds[rng() % std::size(kCollectionKinds)];
        const std::int64_t part = i + 1 == n ? left : left / (n - i) / 1000 * 1000;
        rows.emplace_back(kind, part);
        left -= part;
    }
    return rows;
}

}  // namespace

// The catalogue is read before the transaction opens. Every write below happens inside it and is
// committed together at the end.
void fillDemoLedger(Database& db, std::uint64_t seed) {
    const std::vector<Item> catalogue = items(db);
    Transaction t(db);
    LedgerWriter w(db);
    // The account's payment term is the one its invoices carry.
    Statement term = db.prepare("UPDATE cariler SET vade_gun = ?1 WHERE carino = ?2");
    // Counts documents across all accounts; each new document takes ++seq.
    int seq = 0;
    for (const DemoAccount& a : accounts(db)) {
        // Each account gets its own generator from the seed and its carino, so its draws do not
        // depend on the accounts read before it.
        std::mt19937_64 rng(seed ^ (std::uint64_t(a.carino) * 0x9E3779B97F4A7C15ull));
        // The term is 30, 45, 60, 75 or 90 days. It is written to the account and carried by its
        // invoices.
        const int vadeGun = 30 + 15 * int(rng() % 5);
        term.bind(1, vadeGun).bind(2, a.carino).run();
        term.reset();
        // The opening balance is 100000 to 2099999, entered as the devir's borc. bakiye then
        // follows every movement of the account.
        std::int64_t bakiye = 100000 + std::int64_t(rng() % 2000000);
        w.movement(a.carino, stamp(QDate(kYear, 1, 1), 0, 0), "devir", "Devir",
                   "DV" + std::to_string(kYear) + "-" + std::to_string(a.carino),
                   "Önceki yıldan devreden bakiye", bakiye, 0);
        for (int month = 1; month <= 12; ++month) {
            std::vector<int> days;
            // One to three invoice days are drawn from 2 to 25, so every month has them and the
            // 27th and 28th stay free for returns and collections. Sorting keeps invoices in date
            // order; a day may repeat.
            for (int i = 0, n = int(1 + rng() % 3); i < n; ++i)
                days.push_back(int(2 + rng() % 24));
            std::sort(days.begin(), days.end());
            std::vector<std::pair<Item, int>> sold;
            // With an empty catalogue there are no invoices or returns, but the days are still
            // drawn and collections still run on the devir balance.
            for (const int day : catalogue.empty() ? std::vector<int>{} : days) {
                std::vector<std::pair<Item, int>> lines;
                // Each invoice has two to seven lines, each a random item of 1 to 10 units; the
                // same item can appear more than once.
                for (int i = 0, n = int(2 + rng() % 6); i < n; ++i)
                    lines.emplace_back(catalogue[rng() % catalogue.size()], int(1 + rng() % 10));
                bakiye += w.invoice(a, QDate(kYear, month, day), ++seq, false, lines, vadeGun);
                sold.push_back(lines.front());
            }
            // Now and then a part comes back.
            if (!sold.empty() && rng() % 6 == 0) {
                // One unit of the first line of the month's last invoice is returned on the 27th.
                const std::vector<std::pair<Item, int>> back = {{sold.back().first, 1}};
                bakiye -= w.invoice(a, QDate(kYear, month, 27), ++seq, true, back, 0);
            }
            // At the month's end most of what is owed is collected, in whole ten liras.
            const std::int64_t due = bakiye * std::int64_t(50 + rng() % 51) / 100 / 1000 * 1000;
            if (due > 0) {
                w.collection(a.carino, QDate(kYear, month, 28), ++seq, false, splitRows(rng, due));
                bakiye -= due;
            }
        }
        // Some accounts have paid more than they were invoiced; a part of it is paid back.
        if (a.carino % 3 == 1) {
            const std::int64_t fazla = bakiye + 125000;
            w.collection(a.carino, QDate(kYear, 12, 30), ++seq, false, splitRows(rng, fazla));
            w.collection(a.carino, QDate(kYear, 12, 31), ++seq, true,
                         {{&kCollectionKinds[3], 50000}});
        }
    }
    // The totals are summed from the movements in SQL, so they match them by construction.
    // Accounts with no movement get 0.
    db.exec(R"sql(
UPDATE cariler SET
  tlborc_kr = coalesce((SELECT sum(borc_kr) FROM cari_hareketler h
                        WHERE h.carino = cariler.carino), 0),
  tlalacak_kr = coalesce((SELECT sum(alacak_kr) FROM cari_hareketler h
                          WHERE h.carino = cariler.carino), 0))sql");
    t.commit();
}

}  // namespace kv::server
