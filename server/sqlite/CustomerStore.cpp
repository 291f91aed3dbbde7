/*
 * Reads the customer accounts a session may act for, and the desk's counters, from SQLite.
 * readCustomers runs one query that works out each account's balance from its ledger movements and
 * counts its basket lines and its orders per status. The same query filters by scope, basket and
 * order status. CustomerRows then drops the rows that lack any search word and sorts the rest by
 * name with a Turkish collator before handing them to the caller's sink. All three queries share
 * the scope condition KV_IN_SCOPE with parameters ?1 and ?2, which bindScope fills. The file also
 * holds the schema step that adds the payment term.
 */
#include "sqlite/CustomerStore.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <string>

#include "storage/StockSearch.h"

namespace kv::server {

// Existing accounts take the term of their newest invoice (latest date, then highest movement id
// on a tie); coalesce leaves 0 for accounts with no invoice.
const char* const kCustomerTermSchema = R"sql(
ALTER TABLE cariler ADD COLUMN vade_gun INTEGER NOT NULL DEFAULT 0 CHECK (vade_gun >= 0);
UPDATE cariler SET vade_gun = coalesce(
  (SELECT f.vade_gun FROM faturalar f JOIN cari_hareketler h ON h.id = f.hareketid
   WHERE h.carino = cariler.carino AND h.tur = 'fatura' ORDER BY h.tarih DESC, h.id DESC
   LIMIT 1), 0);
)sql";

namespace {

// The accounts of the scope: ?1 the user's own account, ?2 the representative it is (0: none).
#define KV_IN_SCOPE "(c.carino = ?1 OR (?2 != 0 AND c.saticino = ?2))"

// ?3 1: only accounts with basket lines; ?4 not empty: only accounts with an order in that
// status; ?5..?9 the statuses counted per account.
const char* const kCustomerSelect = R"sql(
SELECT c.carino, c.carikod, c.cariadi, coalesce(s.adi, ''), abs(c.bakiye_kr) / 100.0,
       CASE WHEN c.bakiye_kr > 0 THEN 'B' WHEN c.bakiye_kr < 0 THEN 'A' ELSE ' ' END,
       (SELECT count(*) FROM sepet b WHERE b.carino = c.carino),
       (SELECT count(*) FROM siparisler o WHERE o.carino = c.carino AND o.durum = ?5),
       (SELECT count(*) FROM siparisler o WHERE o.carino = c.carino AND o.durum = ?6),
       (SELECT count(*) FROM siparisler o WHERE o.carino = c.carino AND o.durum = ?7),
       (SELECT count(*) FROM siparisler o WHERE o.carino = c.carino AND o.durum = ?8),
       (SELECT count(*) FROM siparisler o WHERE o.carino = c.carino AND o.durum = ?9),
       c.ozelkod, '', '', '', '', '', c.tel1, c.tel2, c.ilce, c.sehir, c.gsm, c.yetkili,
       c.iskonto, c.vade_gun, 0, 0, c.vergidairesi, c.vergino, c.adres1, c.adres2, c.anagrup,
       c.altgrup, c.fax1, c.fax2, c.email
FROM (SELECT c.*, coalesce((SELECT sum(h.borc_kr - h.alacak_kr) FROM cari_hareketler h
                            WHERE h.carino = c.carino), 0) AS bakiye_kr
      FROM cariler c
      WHERE )sql" KV_IN_SCOPE R"sql(
        AND (?3 = 0 OR EXISTS (SELECT 1 FROM sepet b WHERE b.carino = c.carino))
        AND (?4 = '' OR EXISTS (SELECT 1 FROM siparisler o
                                WHERE o.carino = c.carino AND o.durum = ?4))) c
LEFT JOIN saticilar s ON s.saticino = c.saticino)sql";

// The statuses counted per account, in the order of the columns ALINDI .. PARCALIHAZIRLANDI.
const char* const kCountedStatuses[] = {"Alındı", "Onaylandı", "Görüldü", "Hazırlandı",
                                        "Parçalı Hazırlandı"};

// One row kept with its own texts, to be filtered and ordered before it is handed on.
struct KeptRow {
    std::vector<Cell> cells;
    // These are owned copies of each cell's text; replay writes them back into the cells before it
    // hands each row on.
    std::vector<std::string> texts;  // the text cells' contents, in column order
    QString haystack;                // what the search words are looked for in
    // Only rows that pass the search get a sort key, so every kept row has one and replay's
    // dereference always finds a value.
    std::optional<QCollatorSortKey> key;
    QString code;
};

// Keeps the rows of the customer query; hands on those that contain every search word, by
// name in Turkish order.
class CustomerRows : public TableSink {
  public:
    // Numeric mode sorts "Oto 9" before "Oto 10", and case is ignored.
    explicit CustomerRows(const QString& search)
        : words_(searchWords(search)), collator_(QLocale(QLocale::Turkish, QLocale::Turkey)) {
        collator_.setCaseSensitivity(Qt::CaseInsensitive);
        collator_.setNumericMode(true);
    }

    // Column positions are looked up by name once per result; a name missing from
    // customerColumns() throws logic_error rather than reading the wrong cell.
    void begin(const std::vector<TableColumn>& columns) override {
        columns_ = columns;
        const auto at = [&](std::string_view name) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (name == columns[i].name)
                    return i;
            throw std::logic_error("no such customer column");
        };
        code_ = at("CARIKOD");
        name_ = at("CARIADI");
        for (const char* c : {"ILCE", "IL"})
            places_.push_back(at(c));
        for (const char* c : {"TEL1", "TEL2", "GSM"})
            phones_.push_back(at(c));
    }

    // Each field goes into the haystack folded; the code is also added normalized, and each phone
    // is also added as its digits alone. So "0 (212) 555" can be found by "0212555". Fields are
    // joined by newlines so that a word cannot match across two fields.
    void row(const std::vector<Cell>& cells) override {
        KeptRow r;
        r.cells = cells;
        for (const Cell& c : cells)
            r.texts.emplace_back(c.text);
        const auto text = [&](std::size_t i) { return QString::fromStdString(r.texts[i]); };
        QStringList parts{foldText(text(code_)), normalizeCode(text(code_)), foldText(text(name_))};
        for (std::size_t i : places_)
            parts << foldText(text(i));
        for (std::size_t i : phones_) {
            parts << foldText(text(i));
            QString digits;
            for (QChar ch : text(i))
                if (ch.isDigit())
                    digits += ch;
            parts << digits;
        }
        r.haystack = parts.join(QLatin1Char('\n'));
        // A row that fails a word is dropped before any collator key is built for it.
        if (!matches(r.haystack))
            return;
        r.key = collator_.sortKey(text(name_));
        r.code = text(code_);
        kept_.push_back(std::move(r));
    }

    void end() override {}

    // Hands the kept rows on in order; returns their number.
    int replay(TableSink& out) {
        // Equal names fall back to a plain QString comparison of codes, which is not numeric:
        // codes "C10" and "C2" come out C10 first.
        std::stable_sort(kept_.begin(), kept_.end(), [](const KeptRow& a, const KeptRow& b) {
            const int byName = a.key->compare(*b.key);
            return byName != 0 ? byName < 0 : a.code < b.code;
        });
        out.begin(columns_);
        for (KeptRow& r : kept_) {
            for (std::size_t i = 0; i < r.cells.size(); ++i)
                r.cells[i].text = r.texts[i];
            out.row(r.cells);
        }
        out.end();
        return int(kept_.size());
    }

  private:
    // An empty word list matches every row, because all_of over no elements is true.
    bool matches(const QString& haystack) const {
        return std::all_of(words_.begin(), words_.end(),
                           [&](const QString& w) { return haystack.contains(w); });
    }

    QStringList words_;
    QCollator collator_;
    std::vector<TableColumn> columns_;
    std::size_t code_ = 0, name_ = 0;
    std::vector<std::size_t> places_, phones_;
    std::vector<KeptRow> kept_;
};

// ?2 equal to 0 switches off the representative branch, leaving only the session's own account.
Statement& bindScope(Statement& st, const CustomerScope& scope) {
    return st.bind(1, scope.carino).bind(2, scope.saticiNo);
}

}  // namespace

// The five counted statuses go to ?5..?9 in the order of kCountedStatuses, which must follow the
// count columns. An empty orderStatus switches that filter off.
int readCustomers(Database& db, const CustomerFilter& filter, TableSink& out) {
    Statement st = db.prepare(kCustomerSelect);
    bindScope(st, filter.scope)
        .bind(3, filter.withBasket ? 1 : 0)
        .bind(4, filter.orderStatus.toStdString());
    for (int i = 0; i < int(std::size(kCountedStatuses)); ++i)
        st.bind(5 + i, kCountedStatuses[i]);
    CustomerRows rows(filter.search);
    readTable(st, customerColumns(), rows);
    // The count returned is the number of rows left after the search words, not the number the
    // query gave.
    return rows.replay(out);
}

int countCustomersWithBasket(Database& db, const CustomerScope& scope) {
    Statement st = db.prepare("SELECT count(*) FROM cariler c WHERE " KV_IN_SCOPE
                              " AND EXISTS (SELECT 1 FROM sepet b WHERE b.carino = c.carino)");
    bindScope(st, scope);
    // count(*) always yields one row; the 0 is reached only if step gives none.
    return st.step() ? int(st.getInt(0)) : 0;
}

// Only statuses with at least one order in scope appear, and there is no ORDER BY, so the pairs
// come in whatever order SQLite groups them.
std::vector<std::pair<QString, int>> readOrderStatusCounts(Database& db,
                                                           const CustomerScope& scope) {
    Statement st = db.prepare(
        "SELECT o.durum, count(*) FROM siparisler o JOIN cariler c ON c.carino = o.carino "
        "WHERE " KV_IN_SCOPE " GROUP BY o.durum");
    bindScope(st, scope);
    std::vector<std::pair<QString, int>> out;
    while (st.step()) {
        const std::string_view durum = st.getText(0);
        out.emplace_back(QString::fromUtf8(durum.data(), qsizetype(durum.size())),
                         int(st.getInt(1)));
    }
    return out;
}

#undef KV_IN_SCOPE

}  // namespace kv::server
