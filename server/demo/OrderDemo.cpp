// The demo accounts' order history: a few orders per account over the months before the
// demo's day, each with its status history, lines of catalogue items and some notes.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "demo/DemoData.h"
#include "sqlite/BasketStore.h"
#include "sqlite/OrderLineStore.h"
#include "sqlite/Sqlite.h"

namespace kv::server {

namespace {

// The day the demo history ends on (fixed, so that a seed always gives the same database).
constexpr const char* kDemoDay = "2026-12-01T17:30:00";

// An order's way through the distributor, in order; an order stops at one of them.
constexpr const auto& kSteps = kOrderSteps;

// Half of these entries are empty, so about half the orders carry no dealer note. The message and
// seller arrays below mix in empty entries too.
const char* const kDealerNotes[] = {"",
                                    "",
                                    "Acil lütfen, araç serviste bekliyor.",
                                    "Faturayı firma adına kesiniz.",
                                    "Kargo öğleden önce teslim edilsin.",
                                    ""};
const char* const kOurMessages[] = {"",
                                    "Siparişiniz depoya iletildi.",
                                    "Eksik parçalar gelecek hafta tamamlanacaktır.",
                                    "Kargonuz yola çıktı, takip numarası faturanızda yazılıdır.",
                                    "Fiyatlar kampanya dönemine göre güncellenmiştir.",
                                    ""};
const char* const kSellerNotes[] = {"",
                                    "",
                                    "Müşteri ödemeyi ay sonunda yapacak.",
                                    "Bir sonraki siparişte %2 ek iskonto sözü verildi.",
                                    "Cari hesap limiti kontrol edildi.",
                                    ""};

// The time `daysBack` days and `minutes` minutes before the demo's day.
std::string before(Database& db, int daysBack, int minutes) {
    // SQLite applies both modifiers to kDemoDay, so 10 days and 90 minutes back gives
    // "2026-11-21T16:00:00". Each call prepares its own statement.
    auto st = db.prepare("SELECT strftime('%Y-%m-%dT%H:%M:%S', ?1, ?2, ?3)");
    st.bind(1, kDemoDay)
        .bind(2, "-" + std::to_string(daysBack) + " days")
        .bind(3, "-" + std::to_string(minutes) + " minutes")
        .step();
    return std::string(st.getText(0));
}

// `days` days after a stored time.
std::string later(Database& db, const std::string& zaman, int days) {
    // Adds whole days to a stored time and keeps the same format, which the status rows need.
    auto st = db.prepare("SELECT strftime('%Y-%m-%dT%H:%M:%S', ?1, ?2)");
    st.bind(1, zaman).bind(2, "+" + std::to_string(days) + " days").step();
    return std::string(st.getText(0));
}

// Binds the single parameter and returns the first column of the first row, or 0 when there is no
// row.
int scalar(Database& db, const char* sql, int a) {
    auto st = db.prepare(sql);
    st.bind(1, a);
    return st.step() ? int(st.getInt(0)) : 0;
}

// One row of seededCustomers(). iskonto is already in hundredths of a percent here.
struct SeededCustomer {
    int carino;
    int iskonto;  // hundredths of a percent
    int satici;
};

// The seeded accounts (numbers from 2000 on) that have a representative, by representative.
std::vector<SeededCustomer> seededCustomers(Database& db) {
    // Ordering by saticino keeps each representative's customers next to one another, which the
    // grouping loop in fillDemoOrders relies on.
    auto st = db.prepare(
        "SELECT carino, CAST(round(iskonto * 100) AS INTEGER), saticino FROM cariler "
        "WHERE carino >= 2000 AND saticino IS NOT NULL ORDER BY saticino, carino");
    std::vector<SeededCustomer> out;
    while (st.step())
        out.push_back({int(st.getInt(0)), int(st.getInt(1)), int(st.getInt(2))});
    return out;
}

}  // namespace

void fillDemoOrders(Database& db, std::uint64_t seed) {
    // The seed is mixed with a fixed constant, so these draws differ from those of other fillers
    // given the same seed.
    std::mt19937_64 rng(seed ^ 0x5349504152495300ull);
    // Draws a value in [0, n); n must be positive.
    const auto below = [&rng](int n) { return int(rng() % std::uint64_t(n)); };
    Transaction t(db);
    int items = 0;
    {
        auto count = db.prepare("SELECT count(*) FROM stoklar");
        count.step();
        items = int(count.getInt(0));
    }
    // Without items no order could have lines, so nothing is written and the empty transaction is
    // committed.
    if (items == 0) {
        t.commit();
        return;
    }
    // Numbers order lines from 1 across all orders. It is written as sirano and later sets the
    // basket's sequence.
    std::int64_t lineNo = 0;
    // ?4 is used twice. The firm is the first or second firm of that kargo type in sira order,
    // chosen by ?5, or NULL when there is none at that offset.
    auto order = db.prepare(R"sql(
INSERT INTO siparisler (carino, verenid, teslimid, kargoturid, kargofirmaid, aciklama, alan_notu,
                        satici_notu, durum, zaman)
VALUES (?1, ?2, ?3, ?4, (SELECT sirano FROM kargo_firmalari WHERE tur = ?4 ORDER BY sira
                         LIMIT 1 OFFSET ?5), ?6, ?7, ?8, ?9, ?10))sql");
    auto step =
        db.prepare("INSERT INTO siparis_durumlari (siparisno, durum, zaman) VALUES (?1, ?2, ?3)");
    // Picks one catalogue item by offset. It is rebound, stepped and reset for each line.
    auto item = db.prepare(
        "SELECT stokno, barkod, adi, listefiyat_kr, kdv FROM stoklar ORDER BY stokno LIMIT 1 "
        "OFFSET ?1");
    // teslimedilen is computed in SQL as miktar less bakiye. The second and third discounts and
    // kampanya are always 0.
    auto line = db.prepare(R"sql(
INSERT INTO siparis_satirlari
  (sirano, siparisno, stokno, barkod, stokadi, miktar, bakiye, birimfiyat_kr, indirim1_onbinde,
   indirim2_onbinde, indirim3_onbinde, kdv_onbinde, tutar_kr, indirimtutar_kr, netbirimfiyat_kr,
   nettutar_kr, vergitutari_kr, kampanya, verenid, verensatici, aciklama, zaman, teslimedilen)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, 0, ?10, ?11, ?12, ?13, ?14, ?15, 0, ?16, ?17, '',
        ?18, ?6 - ?7))sql");

    // One order of the account that went along its way up to the step `reached`, sent
    // `daysBack` days before the demo's day, with one to six lines.
    const auto writeOrder = [&](int carino, int iskonto, int satici, int giver, int reached,
                                int daysBack) {
        // The order time is up to 479 minutes before the demo time, daysBack days back.
        const std::string zaman = before(db, daysBack, below(480));
        const int kargoTur = 1 + below(4);
        order.bind(1, carino)
            .bind(2, giver)
            .bind(3, 1 + below(3))
            .bind(4, kargoTur)
            .bind(5, below(2))
            .bind(6, kDealerNotes[below(int(std::size(kDealerNotes)))])
            .bind(7, kOurMessages[below(int(std::size(kOurMessages)))])
            .bind(8, kSellerNotes[below(int(std::size(kSellerNotes)))])
            .bind(9, kSteps[reached])
            .bind(10, zaman)
            .run();
        order.reset();
        const std::int64_t siparisno = db.lastInsertId();
        // Writes one status row per step up to reached, each a day after the previous one.
        // Reaching step 3 writes four rows, at 0 to 3 days after the order.
        for (int s = 0; s <= reached; ++s) {
            step.bind(1, siparisno).bind(2, kSteps[s]).bind(3, later(db, zaman, s)).run();
            step.reset();
        }
        const int lines = 1 + below(6);
        for (int l = 0; l < lines; ++l) {
            item.bind(1, below(items));
            item.step();
            const double miktar = double(1 + below(10));
            const std::int64_t fiyat = item.getInt(3);
            // kdv is turned into hundredths and rounded, so 20.0 becomes 2000.
            const int kdv = int(item.getDouble(4) * 100 + 0.5);
            const LineAmounts a = lineAmounts(miktar, fiyat, iskonto, kdv);
            // The open quantity is nothing for a sent order, a random 0 to miktar for a partly
            // prepared one, and all of it otherwise. The delivered quantity follows from it.
            double bakiye = miktar;
            if (std::string(kSteps[reached]) == "Sevk Edildi")
                bakiye = 0;
            else if (std::string(kSteps[reached]) == "Parçalı Hazırlandı")
                bakiye = double(below(int(miktar) + 1));
            // ++lineNo numbers lines from 1, so after both loops lineNo is the highest number
            // used. Line times are 600 + l minutes before the day, so they fall before the order's
            // own time.
            line.bind(1, ++lineNo)
                .bind(2, siparisno)
                .bind(3, item.getInt(0))
                .bind(4, item.getText(1))
                .bind(5, item.getText(2))
                .bind(6, miktar)
                .bind(7, bakiye)
                .bind(8, fiyat)
                .bind(9, iskonto)
                .bind(10, kdv)
                .bind(11, a.tutar)
                .bind(12, a.indirimTutar)
                .bind(13, a.netBirimFiyat)
                .bind(14, a.netTutar)
                .bind(15, a.vergiTutari)
                .bind(16, giver)
                .bind(17, satici)
                .bind(18, before(db, daysBack, 600 + l))
                .run();
            line.reset();
            // Resetting frees the item statement for the next bind; its row was already read by
            // the bindings above.
            item.reset();
        }
    };

    // Only accounts below 2000; the seeded ones from 2000 on are handled by the loop further down.
    auto accounts = db.prepare(
        "SELECT carino, iskonto, coalesce(saticino, 0) FROM cariler WHERE carino < 2000 "
        "ORDER BY carino");
    while (accounts.step()) {
        const int carino = int(accounts.getInt(0));
        // iskonto is a percentage with decimals, turned into hundredths and rounded: 12.5 gives
        // 1250.
        const int iskonto = int(accounts.getDouble(1) * 100 + 0.5);
        const int satici = int(accounts.getInt(2));
        // Uses the account's lowest user number, or 0 when it has none.
        const int giver = scalar(
            db, "SELECT coalesce(min(sirano), 0) FROM kullanicilar WHERE carino = ?1", carino);
        // Each account gets three to six orders, starting from 150 to 179 days back.
        const int orders = 3 + below(4);
        int daysBack = 150 + below(30);
        for (int o = 0; o < orders; ++o) {
            // Each order is 15 to 49 days nearer than the one before, but never closer than one
            // day. For example, 160 less 20 and then less 40 gives 140 and 100.
            daysBack = std::max(1, daysBack - 15 - below(35));
            // Older orders have gone further on their way.
            const int last = int(std::size(kSteps)) - 1;
            // All but the last two orders reach the last step, with one in three of them stopping
            // one step short. The last two stop at a random earlier step.
            const int reached = o + 2 < orders ? last - (below(3) == 0 ? 1 : 0) : below(last);
            writeOrder(carino, iskonto, satici, giver, reached, daysBack);
        }
    }
    // Each representative's seeded customers: recent orders in every step of the way, placed
    // by the representative, so that the desk's counters and lists have something in each.
    const std::vector<SeededCustomer> seeded = seededCustomers(db);
    // Walks the groups of one representative at a time. end is the first customer of the next
    // representative, so each group has at least one customer and the modulo below is safe.
    for (std::size_t first = 0; first < seeded.size();) {
        std::size_t end = first;
        while (end < seeded.size() && seeded[end].satici == seeded[first].satici)
            ++end;
        const int giver =
            scalar(db, "SELECT coalesce(min(sirano), 0) FROM kullanicilar WHERE saticino = ?1",
                   seeded[first].satici);
        // Writes one order per step, handed round the group's customers: with two customers, steps
        // 0, 2 and 4 go to the first. These orders are 2 to 21 days back.
        for (int s = 0; s < int(std::size(kSteps)); ++s) {
            const SeededCustomer& c = seeded[first + std::size_t(s) % (end - first)];
            writeOrder(c.carino, c.iskonto, c.satici, giver, s, 2 + below(20));
        }
        first = end;
    }
    // Order lines keep the numbers basket lines get: the basket's next number follows them.
    db.prepare("DELETE FROM sqlite_sequence WHERE name = 'sepet'").run();
    db.prepare("INSERT INTO sqlite_sequence (name, seq) VALUES ('sepet', ?1)")
        .bind(1, lineNo)
        .run();
    // Every fifth seeded customer has items waiting in its basket.
    auto basketLine = db.prepare(R"sql(
INSERT INTO sepet (carino, stokno, barkod, stokadi, miktar, birimfiyat_kr, indirim1_onbinde,
                   kdv_onbinde, tutar_kr, indirimtutar_kr, netbirimfiyat_kr, nettutar_kr,
                   vergitutari_kr, verensatici, zaman)
SELECT ?1, stokno, barkod, adi, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12
FROM stoklar WHERE stokno = ?13)sql");
    // Takes customers 0, 5, 10 and so on, in the order by representative.
    for (std::size_t i = 0; i < seeded.size(); i += 5) {
        const SeededCustomer& c = seeded[i];
        // Adds one to four lines of 1 to 5 units, stamped 60 to 359 minutes before the demo day.
        for (int l = 0, n = 1 + below(4); l < n; ++l) {
            item.bind(1, below(items));
            item.step();
            const double miktar = double(1 + below(5));
            const std::int64_t fiyat = item.getInt(3);
            const int kdv = int(item.getDouble(4) * 100 + 0.5);
            const LineAmounts a = lineAmounts(miktar, fiyat, c.iskonto, kdv);
            basketLine.bind(1, c.carino)
                .bind(2, miktar)
                .bind(3, fiyat)
                .bind(4, c.iskonto)
                .bind(5, kdv)
                .bind(6, a.tutar)
                .bind(7, a.indirimTutar)
                .bind(8, a.netBirimFiyat)
                .bind(9, a.netTutar)
                .bind(10, a.vergiTutari)
                .bind(11, c.satici)
                .bind(12, before(db, 0, 60 + below(300)))
                .bind(13, item.getInt(0))
                .run();
            basketLine.reset();
            item.reset();
        }
    }
    // The orders, status rows, sequence row and basket lines are all committed together.
    t.commit();
}

}  // namespace kv::server
