/*
 * Puts the Storage interface on an SQLite file. openSqliteStorage first brings the schema up to
 * date on a connection of its own. SqliteStorage then serves every call from a Pool and leases a
 * connection for the length of one method. Most methods hand the leased connection to a store
 * function; the rest read or write the ayarlar key-value table, the users table or the
 * workstations table directly. The writes made here, apart from putSetting, run inside a
 * Transaction, so a thrown error rolls them back before the lease hands the connection back.
 */
#include <rapidjson/document.h>
#include <QDateTime>
#include <mutex>

#include "sqlite/SqliteStorage.h"

#include "core/Text.h"

#include "remote/TransferObject.h"
#include "sqlite/BalanceStore.h"
#include "sqlite/BasketPricing.h"
#include "sqlite/BasketSchema.h"
#include "sqlite/BasketStore.h"
#include "sqlite/ContentStore.h"
#include "sqlite/CustomerStore.h"
#include "sqlite/LedgerSchema.h"
#include "sqlite/LedgerStore.h"
#include "sqlite/MailStore.h"
#include "sqlite/OrderAdminStore.h"
#include "sqlite/OrderLineStore.h"
#include "sqlite/OrderStore.h"
#include "sqlite/ReportStore.h"
#include "sqlite/ReportTables.h"
#include "sqlite/Sqlite.h"
#include "sqlite/StockStore.h"
#include "sqlite/UserStore.h"

namespace kv::server {

namespace {

// Numbered schema steps; a database remembers the last one applied (user_version).
const char* const kMigrations[] = {
    // 1: accounts, users, workstations, sessions, settings, mail outbox
    R"sql(
CREATE TABLE ayarlar (
  anahtar TEXT PRIMARY KEY,
  deger TEXT NOT NULL
);
CREATE TABLE saticilar (
  saticino INTEGER PRIMARY KEY,
  adi TEXT NOT NULL,
  telefon TEXT NOT NULL DEFAULT '',
  mail TEXT NOT NULL DEFAULT ''
);
CREATE TABLE cariler (
  carino INTEGER PRIMARY KEY,
  carikod TEXT NOT NULL UNIQUE,
  cariadi TEXT NOT NULL,
  adres1 TEXT NOT NULL DEFAULT '',
  adres2 TEXT NOT NULL DEFAULT '',
  ilce TEXT NOT NULL DEFAULT '',
  sehir TEXT NOT NULL DEFAULT '',
  ulke TEXT NOT NULL DEFAULT 'TÜRKİYE',
  tel1 TEXT NOT NULL DEFAULT '',
  tel2 TEXT NOT NULL DEFAULT '',
  gsm TEXT NOT NULL DEFAULT '',
  fax1 TEXT NOT NULL DEFAULT '',
  fax2 TEXT NOT NULL DEFAULT '',
  vergidairesi TEXT NOT NULL DEFAULT '',
  vergino TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  yetkili TEXT NOT NULL DEFAULT '',
  anagrup TEXT NOT NULL DEFAULT '',
  altgrup TEXT NOT NULL DEFAULT '',
  ozelkod TEXT NOT NULL DEFAULT '',
  iskonto REAL NOT NULL DEFAULT 0 CHECK (iskonto >= 0 AND iskonto <= 100),
  tlborc REAL NOT NULL DEFAULT 0,
  tlalacak REAL NOT NULL DEFAULT 0,
  saticino INTEGER REFERENCES saticilar(saticino)
);
CREATE TABLE kullanicilar (
  sirano INTEGER PRIMARY KEY,
  adi TEXT NOT NULL UNIQUE,
  sifre TEXT NOT NULL,
  musteritipi INTEGER NOT NULL CHECK (musteritipi BETWEEN 0 AND 4),
  aktif INTEGER NOT NULL DEFAULT 1,
  email TEXT NOT NULL DEFAULT '',
  carino INTEGER NOT NULL REFERENCES cariler(carino)
);
CREATE TABLE istasyonlar (
  kimlik TEXT PRIMARY KEY,
  sirano INTEGER NOT NULL REFERENCES kullanicilar(sirano),
  kayit_zamani TEXT NOT NULL
);
CREATE TABLE oturum_kayitlari (
  id INTEGER PRIMARY KEY,
  olay TEXT NOT NULL,
  sirano INTEGER,
  carino INTEGER,
  kimlik TEXT NOT NULL DEFAULT '',
  bilgisayar TEXT NOT NULL DEFAULT '',
  kullanici TEXT NOT NULL DEFAULT '',
  icip TEXT NOT NULL DEFAULT '',
  disip TEXT NOT NULL DEFAULT '',
  adres TEXT NOT NULL DEFAULT '',
  zaman TEXT NOT NULL
);
CREATE TABLE posta_kutusu (
  id INTEGER PRIMARY KEY,
  tur TEXT NOT NULL,
  kimlik TEXT NOT NULL,
  baslik TEXT NOT NULL,
  alanlar TEXT NOT NULL,
  zaman TEXT NOT NULL,
  gonderildi INTEGER NOT NULL DEFAULT 0
);
INSERT INTO ayarlar (anahtar, deger) VALUES ('istemci_surumu', '1');
)sql",
    // 2: the stock catalogue, its code index and its text search index
    R"sql(
CREATE TABLE stoklar (
  stokno INTEGER PRIMARY KEY,
  barkod TEXT NOT NULL,
  barkodno INTEGER NOT NULL,
  adi TEXT NOT NULL,
  digeradi TEXT,
  oem1 TEXT, oem2 TEXT, oem3 TEXT, oem4 TEXT, oemno TEXT,
  ureticikodu TEXT,
  finishkod TEXT,
  dpkod TEXT, pkod TEXT,
  birim TEXT NOT NULL DEFAULT 'ADET',
  marka TEXT NOT NULL, model TEXT,
  anagrup TEXT NOT NULL, altgrup TEXT, ozelkod TEXT,
  kdv REAL NOT NULL DEFAULT 20 CHECK (kdv >= 0),
  listefiyat REAL NOT NULL CHECK (listefiyat >= 0),
  kampanyali INTEGER NOT NULL DEFAULT 0,
  kampfiyat REAL NOT NULL DEFAULT 0 CHECK (kampfiyat >= 0),
  maliyet TEXT NOT NULL DEFAULT '',
  yeni INTEGER NOT NULL DEFAULT 0,
  kalan REAL NOT NULL DEFAULT 0,
  alinansiparis REAL NOT NULL DEFAULT 0,
  verilensiparis REAL NOT NULL DEFAULT 0,
  durum INTEGER NOT NULL DEFAULT 1 CHECK (durum BETWEEN 0 AND 5),
  resim INTEGER NOT NULL DEFAULT 0,
  kayit_tarihi TEXT NOT NULL
);
CREATE INDEX stoklar_yeni ON stoklar(yeni) WHERE yeni = 1;
CREATE INDEX stoklar_kampanyali ON stoklar(kampanyali) WHERE kampanyali = 1;
CREATE TABLE stok_kodlari (
  kod TEXT NOT NULL,
  stokno INTEGER NOT NULL REFERENCES stoklar(stokno),
  PRIMARY KEY (kod, stokno)
) WITHOUT ROWID;
CREATE VIRTUAL TABLE stok_ara USING fts5(kodlar, adlar, content='', tokenize='trigram');
)sql",
    // 3: baskets, orders with their lines and status history, delivery modes, cargo types
    // and companies
    kBasketSchema,
    // 4: the representative a user is
    kUserRepresentativeSchema,
    // 5: the quantity of each order line that went out, apart from its open balance (a
    // balance may also shrink without a delivery); lines written before have delivered what
    // their balance lacks
    R"sql(
ALTER TABLE siparis_satirlari ADD COLUMN teslimedilen REAL NOT NULL DEFAULT 0;
UPDATE siparis_satirlari SET teslimedilen = max(miktar - bakiye, 0);
CREATE INDEX siparis_satirlari_stok ON siparis_satirlari(stokno, siparisno);
)sql",
    // 6: the account ledger: movements, invoices with their lines, collection documents
    kLedgerSchema,
    // 7: invoice lines name the order line they invoice
    kOrderInvoiceSchema,
    // 8: order lines keep their first price; balance changes are recorded
    kBalanceSchema,
    // 9: an account's payment term in days
    kCustomerTermSchema,
    // 10: announcements and opening adverts; documents offered for download
    kContentSchema,
    // 11: every mail's delivery state: attempts, last failure, next attempt, when it went out,
    // the key of its Message-ID and the signed-in user who sent it
    kMailDeliverySchema,
    // 12: each user's credential generation, raised whenever the password changes or the user
    // is made inactive, so that sessions opened before end at their next call
    R"sql(
ALTER TABLE kullanicilar ADD COLUMN kimlik_nesli INTEGER NOT NULL DEFAULT 0;
CREATE TRIGGER kullanicilar_kimlik_nesli AFTER UPDATE OF sifre, aktif ON kullanicilar
WHEN NEW.sifre IS NOT OLD.sifre OR (NEW.aktif <> 1 AND OLD.aktif = 1)
BEGIN
  UPDATE kullanicilar SET kimlik_nesli = OLD.kimlik_nesli + 1 WHERE sirano = NEW.sirano;
END;
)sql",
    // 13: every stored amount in whole kuruş: the list, campaign and cost prices of the
    // catalogue (a cost price as hundredths of its currency with the currency's sign; a cost
    // text that is not a number becomes no cost price) and the accounts' debit and credit
    R"sql(
ALTER TABLE stoklar ADD COLUMN listefiyat_kr INTEGER NOT NULL DEFAULT 0
  CHECK (listefiyat_kr >= 0);
ALTER TABLE stoklar ADD COLUMN kampfiyat_kr INTEGER NOT NULL DEFAULT 0
  CHECK (kampfiyat_kr >= 0);
ALTER TABLE stoklar ADD COLUMN maliyet_kr INTEGER;
ALTER TABLE stoklar ADD COLUMN maliyet_para TEXT NOT NULL DEFAULT ''
  CHECK (maliyet_para IN ('', 'TL', '$', '€'));
UPDATE stoklar SET
  listefiyat_kr = CAST(round(listefiyat * 100) AS INTEGER),
  kampfiyat_kr = CAST(round(kampfiyat * 100) AS INTEGER);
UPDATE stoklar SET
  maliyet_para = CASE WHEN instr(maliyet, '€') > 0 THEN '€'
                      WHEN instr(maliyet, '$') > 0 THEN '$' ELSE 'TL' END,
  maliyet_kr = CAST(round(CAST(replace(trim(replace(replace(replace(replace(maliyet, 'TL', ''),
      '$', ''), '€', ''), ' ', '')), ',', '.') AS REAL) * 100) AS INTEGER)
WHERE trim(replace(replace(replace(replace(maliyet, 'TL', ''), '$', ''), '€', ''), ' ', ''))
        GLOB '[0-9]*'
  AND NOT trim(replace(replace(replace(replace(maliyet, 'TL', ''), '$', ''), '€', ''), ' ', ''))
        GLOB '*[^0-9.,]*'
  AND length(trim(replace(replace(replace(replace(maliyet, 'TL', ''), '$', ''), '€', ''), ' ', '')))
      - length(replace(replace(trim(replace(replace(replace(replace(maliyet, 'TL', ''), '$', ''),
        '€', ''), ' ', '')), '.', ''), ',', '')) <= 1;
ALTER TABLE stoklar DROP COLUMN listefiyat;
ALTER TABLE stoklar DROP COLUMN kampfiyat;
ALTER TABLE stoklar DROP COLUMN maliyet;
ALTER TABLE cariler ADD COLUMN tlborc_kr INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cariler ADD COLUMN tlalacak_kr INTEGER NOT NULL DEFAULT 0;
UPDATE cariler SET tlborc_kr = CAST(round(tlborc * 100) AS INTEGER),
                   tlalacak_kr = CAST(round(tlalacak * 100) AS INTEGER);
ALTER TABLE cariler DROP COLUMN tlborc;
ALTER TABLE cariler DROP COLUMN tlalacak;
)sql",
    // 14: remembered sign-ins, kept as digests of the keys the workstations hold
    kDeviceKeySchema,
    // 15: the idempotency keys of recent orders
    kOrderKeySchema,
};

// Gives the server's local time as ISO text, as stored in the zaman and kayit_zamani columns.
QString now() {
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}
// Gives the UTF-8 bytes of the text, which is the form bound to SQLite.
std::string s8(const QString& s) {
    return s.toStdString();
}

// A small pool of connections: one per thread that works at a time.
class Pool {
  public:
    // Opens no connection itself; acquire opens connections on demand.
    Pool(std::string path, int lockTimeoutMs)
        : path_(std::move(path)), lockTimeoutMs_(lockTimeoutMs) {}
    // Gives one connection to one caller at a time. The connections are opened without SQLite's
    // own mutex, so this exclusive lease is what keeps two threads off one connection. acquire
    // returns the lease as a prvalue, so it is never copied or moved.
    class Lease {
      public:
        Lease(Pool& p, std::unique_ptr<Database> db) : p_(p), db_(std::move(db)) {}
        // The connection goes back only when the lease ends, so every Statement made from it must
        // be destroyed first. Each method below declares its statements after its lease, so they
        // finalize before the hand-back.
        ~Lease() { p_.release(std::move(db_)); }
        Database& operator*() { return *db_; }
        Database* operator->() { return db_.get(); }

      private:
        Pool& p_;
        std::unique_ptr<Database> db_;
    };
    // Takes the most recently released connection. The mutex covers only the list, so a new
    // connection is opened outside it. Create is off because openSqliteStorage has already made
    // the file.
    Lease acquire() {
        std::unique_ptr<Database> db;
        {
            std::lock_guard lock(m_);
            if (!free_.empty()) {
                db = std::move(free_.back());
                free_.pop_back();
            }
        }
        if (!db)
            db = std::make_unique<Database>(path_, false, lockTimeoutMs_);
        return Lease(*this, std::move(db));
    }

  private:
    void release(std::unique_ptr<Database> db) {
        std::lock_guard lock(m_);
        free_.push_back(std::move(db));
    }
    std::string path_;
    int lockTimeoutMs_;
    std::mutex m_;
    // Grows to the largest number of leases held at once and is never trimmed; the connections
    // close when the pool is destroyed.
    std::vector<std::unique_ptr<Database>> free_;
};

class SqliteStorage : public Storage {
  public:
    // Works out the documents folder once from the database path; no connection opens until the
    // first call.
    SqliteStorage(const std::string& path, int lockTimeoutMs)
        : pool_(path, lockTimeoutMs), documents_(documentFolder(path)) {}

    // A missing row reads as 1, the value that schema step 1 seeds.
    int expectedClientVersion() override {
        auto db = pool_.acquire();
        auto st = db->prepare("SELECT deger FROM ayarlar WHERE anahtar = 'istemci_surumu'");
        return st.step() ? q(st.getText(0)).toInt() : 1;
    }

    // The upsert replaces the stored text, and the version is kept as decimal text like every
    // setting.
    void setExpectedClientVersion(int version) override {
        auto db = pool_.acquire();
        Transaction t(*db);
        db->prepare(
              "INSERT INTO ayarlar (anahtar, deger) VALUES ('istemci_surumu', ?1) "
              "ON CONFLICT(anahtar) DO UPDATE SET deger = excluded.deger")
            .bind(1, std::to_string(version))
            .run();
        t.commit();
    }

    std::optional<PublishedUpdate> publishedUpdate() override {
        auto db = pool_.acquire();
        auto st = db->prepare(
            "SELECT (SELECT deger FROM ayarlar WHERE anahtar = 'guncelleme_dosyasi'), "
            "(SELECT deger FROM ayarlar WHERE anahtar = 'guncelleme_ozeti')");
        // The two scalar subqueries always give one row, with NULL for an absent key. Both keys
        // must be set for an update to count as published.
        if (!st.step() || st.isNull(0) || st.isNull(1))
            return std::nullopt;
        return PublishedUpdate{q(st.getText(0)), q(st.getText(1))};
    }

    void publishUpdate(const PublishedUpdate& update) override {
        auto db = pool_.acquire();
        Transaction t(*db);
        auto put = db->prepare(
            "INSERT INTO ayarlar (anahtar, deger) VALUES (?1, ?2) "
            "ON CONFLICT(anahtar) DO UPDATE SET deger = excluded.deger");
        // One prepared statement is reset between the two keys, and both go in one transaction, so
        // a reader sees the old pair or the new pair, never a mix.
        put.bind(1, "guncelleme_dosyasi").bind(2, s8(update.dosya)).run();
        put.reset();
        put.bind(1, "guncelleme_ozeti").bind(2, s8(update.ozet)).run();
        t.commit();
    }

    std::optional<ExchangeRates> exchangeRates() override {
        auto db = pool_.acquire();
        auto st = db->prepare(
            "SELECT (SELECT deger FROM ayarlar WHERE anahtar = 'kur_usd'), "
            "(SELECT deger FROM ayarlar WHERE anahtar = 'kur_eur')");
        if (!st.step() || st.isNull(0) || st.isNull(1))
            return std::nullopt;
        bool okUsd = false, okEur = false;
        // A value that does not parse as a number makes the whole pair absent, instead of giving
        // 0.
        const ExchangeRates r{q(st.getText(0)).toDouble(&okUsd), q(st.getText(1)).toDouble(&okEur)};
        if (!okUsd || !okEur)
            return std::nullopt;
        return r;
    }

    QString newsLine() override { return setting("kayan_yazi"); }
    void setNewsLine(const QString& text) override { putSetting("kayan_yazi", text); }
    // The banner is kept as base64 text among the settings: a few hundred kilobytes at most.
    QByteArray bannerPicture() override {
        // An absent key gives empty text, which decodes to an empty array.
        return QByteArray::fromBase64(setting("banner_gif").toLatin1());
    }
    void setBannerPicture(const QByteArray& gif) override {
        putSetting("banner_gif", QString::fromLatin1(gif.toBase64()));
    }

    void setExchangeRates(ExchangeRates rates) override {
        auto db = pool_.acquire();
        Transaction t(*db);
        // Each put prepares its statement again. With 15 significant digits, a rate such as
        // 32.1875 is stored as "32.1875", which exchangeRates parses back to the same value.
        const auto put = [&](const char* key, double v) {
            db->prepare(
                  "INSERT INTO ayarlar (anahtar, deger) VALUES (?1, ?2) "
                  "ON CONFLICT(anahtar) DO UPDATE SET deger = excluded.deger")
                .bind(1, std::string(key))
                .bind(2, QString::number(v, 'g', 15).toStdString())
                .run();
        };
        put("kur_usd", rates.usd);
        put("kur_eur", rates.eur);
        t.commit();
    }

    // The content calls below only lease a connection and pass it on; documents_ goes along to the
    // calls that touch document files.
    std::vector<OpeningScreen> openingScreens(ScreenKind kind, bool withPictures) override {
        auto db = pool_.acquire();
        return readOpeningScreens(*db, kind, withPictures);
    }
    std::optional<OpeningScreen> openingScreenAt(ScreenKind kind, int index) override {
        auto db = pool_.acquire();
        return readOpeningScreenAt(*db, kind, index);
    }
    int publishScreen(ScreenKind kind, const OpeningScreen& screen, int position,
                      const QDateTime& zaman) override {
        auto db = pool_.acquire();
        return server::publishScreen(*db, kind, screen, position, zaman);
    }
    void withdrawScreen(ScreenKind kind, int sirano) override {
        auto db = pool_.acquire();
        server::withdrawScreen(*db, kind, sirano);
    }
    std::vector<PublishedDocument> documents() override {
        auto db = pool_.acquire();
        return readDocuments(*db);
    }
    std::optional<DocumentFile> document(int sirano) override {
        auto db = pool_.acquire();
        return readDocument(*db, documents_, sirano);
    }
    int publishDocument(const PublishedDocument& info, const QByteArray& bytes,
                        const QDateTime& zaman) override {
        auto db = pool_.acquire();
        return server::publishDocument(*db, documents_, info, bytes, zaman);
    }
    bool withdrawDocument(int sirano) override {
        auto db = pool_.acquire();
        return server::withdrawDocument(*db, documents_, sirano);
    }

    // Any missing link from workstation to user to account gives nullopt. The representative is
    // joined with a LEFT JOIN, so an account without one still gives a result.
    std::optional<WorkstationAccount> workstationAccount(const QString& kimlik) override {
        auto db = pool_.acquire();
        auto st = db->prepare(R"sql(
SELECT k.sirano, k.adi, k.sifre, k.musteritipi, k.aktif, k.email, k.kimlik_nesli,
       c.carino, c.carikod, c.cariadi, c.adres1, c.adres2, c.ilce, c.sehir, c.ulke,
       c.tel1, c.tel2, c.gsm, c.fax1, c.fax2, c.vergidairesi, c.vergino, c.email,
       c.yetkili, c.anagrup, c.altgrup, c.ozelkod, c.tlborc_kr / 100.0, c.tlalacak_kr / 100.0,
       s.saticino, s.adi, s.telefon, s.mail
FROM istasyonlar i
JOIN kullanicilar k ON k.sirano = i.sirano
JOIN cariler c ON c.carino = k.carino
LEFT JOIN saticilar s ON s.saticino = c.saticino
WHERE i.kimlik = ?1)sql");
        st.bind(1, s8(kimlik));
        if (!st.step())
            return std::nullopt;
        int i = 0;
        // The lambdas advance i on each call, and each call is its own statement, so the fields
        // below must follow the SELECT's column order exactly.
        const auto text = [&] { return q(st.getText(i++)); };
        const auto number = [&] { return int(st.getInt(i++)); };
        WorkstationAccount a;
        a.sirano = number();
        a.adi = text();
        a.sifre = text();
        a.musteriTipi = number();
        a.aktif = number();
        a.email = text();
        // The credential generation is read at full width, not through number().
        a.nesil = st.getInt(i++);
        a.carino = number();
        a.carikod = text();
        a.cariadi = text();
        a.adres1 = text();
        a.adres2 = text();
        a.ilce = text();
        a.sehir = text();
        a.ulke = text();
        a.tel1 = text();
        a.tel2 = text();
        a.gsm = text();
        a.fax1 = text();
        a.fax2 = text();
        a.vergiDairesi = text();
        a.vergiNo = text();
        a.cariEmail = text();
        a.yetkili = text();
        a.anaGrup = text();
        a.altGrup = text();
        a.ozelKod = text();
        // Debit and credit are stored in kuruş and divided by 100.0 in the query, so 12345 kuruş
        // reads as 123.45.
        a.tlBorc = st.getDouble(i++);
        a.tlAlacak = st.getDouble(i++);
        // With no representative, the NULL columns read as 0 and empty text: sqlite3_column_int64
        // gives 0 for NULL, and getText gives an empty view for a null pointer.
        a.saticiNo = number();
        a.saticiAdi = text();
        a.saticiTelefon = text();
        a.saticiMail = text();
        return a;
    }

    void logSession(const SessionEvent& e) override {
        auto db = pool_.acquire();
        Transaction t(*db);
        // The event time is the server's clock, not the workstation's.
        db->prepare(R"sql(
INSERT INTO oturum_kayitlari
  (olay, sirano, carino, kimlik, bilgisayar, kullanici, icip, disip, adres, zaman)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))sql")
            .bind(1, s8(e.olay))
            .bind(2, e.sirano)
            .bind(3, e.carino)
            .bind(4, s8(e.kimlik))
            .bind(5, s8(e.bilgisayar))
            .bind(6, s8(e.kullanici))
            .bind(7, s8(e.icip))
            .bind(8, s8(e.disip))
            .bind(9, e.adres)
            .bind(10, s8(now()))
            .run();
        t.commit();
    }

    // The session and mail-storing calls below only lease a connection and pass it on.
    std::optional<SessionUser> sessionUser(int sirano) override {
        auto db = pool_.acquire();
        return readSessionUser(*db, sirano);
    }
    std::optional<int> accountRepresentative(int carino) override {
        auto db = pool_.acquire();
        return readAccountRepresentative(*db, carino);
    }

    qint64 storeMail(const MailRow& m) override {
        auto db = pool_.acquire();
        return writeMail(*db, m);
    }

    // From here to the report calls, each method leases a connection for the call and hands it,
    // with its arguments, to the store function named after the same task.
    int stockSearch(const QString& text, int carino, TableSink& out) override {
        auto db = pool_.acquire();
        return readStockSearch(*db, text, carino, out);
    }
    int newItems(int carino, TableSink& out) override {
        auto db = pool_.acquire();
        return readNewItems(*db, carino, out);
    }
    int campaignItems(int carino, TableSink& out) override {
        auto db = pool_.acquire();
        return readCampaignItems(*db, carino, out);
    }

    int stockItem(int carino, int stokno, TableSink& out) override {
        auto db = pool_.acquire();
        return readStockItem(*db, carino, stokno, out);
    }
    int departments(TableSink& out) override {
        auto db = pool_.acquire();
        return readDepartments(*db, out);
    }

    std::optional<QString> pictureGroup(qint64 stokno) override {
        auto db = pool_.acquire();
        // Only an item flagged with a picture (resim = 1) gives a group; an unknown item and an
        // item without a picture both give nullopt.
        auto st = db->prepare("SELECT anagrup FROM stoklar WHERE stokno = ?1 AND resim = 1");
        st.bind(1, std::int64_t(stokno));
        if (!st.step())
            return std::nullopt;
        return q(st.getText(0));
    }

    // Each basket, order and balance call keeps its lease until the store function returns, so a
    // write made there ends on this connection before the connection goes back.
    int basket(int carino, TableSink& out) override {
        auto db = pool_.acquire();
        return readBasket(*db, carino, out);
    }
    int addBasketLine(const BasketLineInput& line) override {
        auto db = pool_.acquire();
        return addPricedBasketLine(*db, line);
    }
    int updateBasketLine(int sirano, const BasketLineInput& line) override {
        auto db = pool_.acquire();
        return updatePricedBasketLine(*db, sirano, line);
    }
    int deleteBasketLine(int carino, int sirano, const QString& aciklama, int silen) override {
        auto db = pool_.acquire();
        return server::deleteBasketLine(*db, carino, sirano, aciklama, silen);
    }
    int deleteBasket(int carino, int silen) override {
        auto db = pool_.acquire();
        return server::deleteBasket(*db, carino, silen);
    }
    bool setBasketSelection(int sirano, bool secili) override {
        auto db = pool_.acquire();
        return server::setBasketSelection(*db, sirano, secili);
    }
    std::optional<LineOwner> basketLineOwner(int sirano) override {
        auto db = pool_.acquire();
        return readLineOwner(*db, sirano);
    }
    int deliveryModes(TableSink& out) override {
        auto db = pool_.acquire();
        return readDeliveryModes(*db, out);
    }
    int cargoTypes(TableSink& out) override {
        auto db = pool_.acquire();
        return readCargoTypes(*db, out);
    }
    int cargoCompanies(int kargoTurId, TableSink& out) override {
        auto db = pool_.acquire();
        return readCargoCompanies(*db, kargoTurId, out);
    }
    std::int64_t placeOrder(const OrderInput& order) override {
        auto db = pool_.acquire();
        return server::placeOrder(*db, order);
    }
    std::vector<OrderSummary> orders() override {
        auto db = pool_.acquire();
        return listOrders(*db);
    }
    int itemOrderLines(int carino, int stokno, TableSink& out) override {
        auto db = pool_.acquire();
        return readItemOrderLines(*db, carino, stokno, out);
    }
    void recordDelivery(std::int64_t satir, double miktar) override {
        auto db = pool_.acquire();
        server::recordDelivery(*db, satir, miktar);
    }
    int openBalances(int carino, TableSink& out) override {
        auto db = pool_.acquire();
        return readOpenBalances(*db, carino, out);
    }
    std::optional<LineOwner> orderLineOwner(std::int64_t satir) override {
        auto db = pool_.acquire();
        return readOrderLineOwner(*db, satir);
    }
    void changeBalance(const BalanceChange& change) override {
        auto db = pool_.acquire();
        changeCheckedBalance(*db, change);
    }
    void setOrderStatus(std::int64_t siparisno, const QString& durum) override {
        auto db = pool_.acquire();
        server::setOrderStatus(*db, siparisno, durum);
    }
    QString invoiceOrder(std::int64_t siparisno) override {
        auto db = pool_.acquire();
        return server::invoiceOrder(*db, siparisno);
    }
    int previousOrders(int carino, bool saticiNotu, TableSink& out) override {
        auto db = pool_.acquire();
        return readPreviousOrders(*db, carino, saticiNotu, out);
    }
    std::optional<int> orderAccount(int siparisno) override {
        auto db = pool_.acquire();
        return readOrderAccount(*db, siparisno);
    }
    int orderDetailLines(int carino, int siparisno, TableSink& out) override {
        auto db = pool_.acquire();
        return readOrderDetailLines(*db, carino, siparisno, out);
    }
    std::optional<OrderFooter> orderFooter(int siparisno) override {
        auto db = pool_.acquire();
        return readOrderFooter(*db, siparisno);
    }

    // The ledger reads take the account number with every call, so each store function can keep
    // its rows to that account.
    int accountStatement(int carino, TableSink& out) override {
        auto db = pool_.acquire();
        return readStatement(*db, carino, out);
    }
    int statementBetween(int carino, QDate ilk, QDate son, TableSink& out) override {
        auto db = pool_.acquire();
        return readStatementBetween(*db, carino, ilk, son, out);
    }
    int statementOpening(int carino, QDate gun, TableSink& out) override {
        auto db = pool_.acquire();
        return readStatementOpening(*db, carino, gun, out);
    }
    int invoiceLines(int carino, int idnosu, TableSink& out) override {
        auto db = pool_.acquire();
        return readInvoiceLines(*db, carino, idnosu, out);
    }
    int invoiceTotals(int carino, int idnosu, TableSink& out) override {
        auto db = pool_.acquire();
        return readInvoiceTotals(*db, carino, idnosu, out);
    }
    int collection(int carino, int idnosu, TableSink& out) override {
        auto db = pool_.acquire();
        return readCollection(*db, carino, idnosu, out);
    }
    std::optional<int> movementOwner(int idnosu) override {
        auto db = pool_.acquire();
        return readMovementOwner(*db, idnosu);
    }

    int customers(const CustomerFilter& filter, TableSink& out) override {
        auto db = pool_.acquire();
        return readCustomers(*db, filter, out);
    }
    int customersWithBasket(const CustomerScope& scope) override {
        auto db = pool_.acquire();
        return countCustomersWithBasket(*db, scope);
    }
    std::vector<std::pair<QString, int>> orderStatusCounts(const CustomerScope& scope) override {
        auto db = pool_.acquire();
        return readOrderStatusCounts(*db, scope);
    }
    std::optional<CustomerSummary> customerSummary(int carino, QDate tarih) override {
        auto db = pool_.acquire();
        return readCustomerSummary(*db, carino, tarih);
    }
    std::vector<ReceivableRow> receivables(int saticino, QDate tarih) override {
        auto db = pool_.acquire();
        return readReceivables(*db, saticino, tarih);
    }
    std::vector<SalesRow> salesByCustomer(int saticino, QDate ilk, QDate son) override {
        auto db = pool_.acquire();
        return readSalesByCustomer(*db, saticino, ilk, son);
    }
    std::optional<int> representativeNamed(const QString& adi) override {
        auto db = pool_.acquire();
        return readRepresentativeNamed(*db, adi);
    }
    QString distributorName() override {
        auto db = pool_.acquire();
        return readDistributorName(*db);
    }
    // readReceivedOrders and readBestSellers run their query outside any transaction, so the
    // connection's progress handler may stop them with SQLITE_INTERRUPT once the call's budget
    // runs out.
    int receivedOrders(const CustomerScope& scope, QDate ilk, QDate son, TableSink& out) override {
        auto db = pool_.acquire();
        return readReceivedOrders(*db, scope, ilk, son, out);
    }
    int bestSellers(const CustomerScope& scope, QDate ilk, QDate son, TableSink& out) override {
        auto db = pool_.acquire();
        return readBestSellers(*db, scope, ilk, son, out);
    }

    std::vector<UserRow> users() override {
        auto db = pool_.acquire();
        auto st =
            db->prepare("SELECT adi, musteritipi, carino, aktif FROM kullanicilar ORDER BY sirano");
        std::vector<UserRow> out;
        while (st.step()) {
            out.push_back(
                {q(st.getText(0)), int(st.getInt(1)), int(st.getInt(2)), int(st.getInt(3))});
        }
        return out;
    }

    void registerWorkstation(const QString& kimlik, const QString& kullanici) override {
        // A blank or all-space id is refused before any connection is leased.
        if (kimlik.trimmed().isEmpty())
            throw StorageError(StorageError::Kind::Refused, "İstasyon kimliği boş olamaz");
        auto db = pool_.acquire();
        // BEGIN IMMEDIATE holds the write lock from the user lookup to the upsert. A throw below
        // leaves t uncommitted, so its destructor rolls back.
        Transaction t(*db);
        // The name must match exactly, because SQLite's default comparison is case-sensitive.
        auto st = db->prepare("SELECT sirano FROM kullanicilar WHERE adi = ?1");
        st.bind(1, s8(kullanici));
        if (!st.step())
            throw StorageError(StorageError::Kind::Refused,
                               s8(QStringLiteral("Böyle bir kullanıcı yok: %1").arg(kullanici)));
        const qint64 sirano = st.getInt(0);
        // An id that is already registered moves to this user and gets a new time, instead of
        // failing on the primary key.
        db->prepare(
              "INSERT INTO istasyonlar (kimlik, sirano, kayit_zamani) VALUES (?1, ?2, ?3) "
              "ON CONFLICT(kimlik) DO UPDATE SET sirano = excluded.sirano, "
              "kayit_zamani = excluded.kayit_zamani")
            .bind(1, s8(kimlik))
            .bind(2, std::int64_t(sirano))
            .bind(3, s8(now()))
            .run();
        t.commit();
    }

    void setActive(const QString& kullanici, bool aktif) override {
        auto db = pool_.acquire();
        Transaction t(*db);
        // Going from active to inactive fires the step 12 trigger, which raises kimlik_nesli, the
        // generation that workstationAccount returns as nesil.
        db->prepare("UPDATE kullanicilar SET aktif = ?1 WHERE adi = ?2")
            .bind(1, aktif ? 1 : 0)
            .bind(2, s8(kullanici))
            .run();
        // changes() counts the rows the UPDATE matched, even when aktif already held the value, so
        // 0 means only that no user has this name.
        if (db->changes() == 0) {
            throw StorageError(StorageError::Kind::Refused,
                               s8(QStringLiteral("Böyle bir kullanıcı yok: %1").arg(kullanici)));
        }
        t.commit();
    }

    void setPassword(const QString& kullanici, const QString& hash) override {
        auto db = pool_.acquire();
        writePassword(*db, kullanici, hash);
    }
    void setRepresentative(const QString& kullanici, int saticino) override {
        auto db = pool_.acquire();
        writeRepresentative(*db, kullanici, saticino);
    }
    void storeDeviceKey(const DeviceKey& key) override {
        auto db = pool_.acquire();
        writeDeviceKey(*db, key);
    }
    std::optional<DeviceKey> deviceKey(const QString& ozet) override {
        auto db = pool_.acquire();
        return readDeviceKey(*db, ozet);
    }
    int revokeDeviceKeys(const QString& kullanici) override {
        auto db = pool_.acquire();
        return deleteDeviceKeys(*db, kullanici);
    }

    std::vector<MailRow> outbox() override {
        auto db = pool_.acquire();
        return readOutbox(*db);
    }
    int requeueMails(qint64 id) override {
        auto db = pool_.acquire();
        return requeueFailedMails(*db, id);
    }

    // The relay is a plain setting, and an unset relay reads as empty text.
    void setMailRelay(const QString& relay) override { putSetting("posta_aktarici", relay); }
    QString mailRelay() override { return setting("posta_aktarici"); }
    int resetInterruptedMails() override {
        auto db = pool_.acquire();
        return server::resetInterruptedMails(*db);
    }
    // The mail queue calls only lease a connection and pass it on.
    std::optional<MailRow> claimDueMail(qint64 nowMs) override {
        auto db = pool_.acquire();
        return server::claimDueMail(*db, nowMs);
    }
    std::optional<qint64> nextMailDue() override {
        auto db = pool_.acquire();
        return server::nextMailDue(*db);
    }
    void markMailDelivered(qint64 id) override {
        auto db = pool_.acquire();
        server::markMailDelivered(*db, id);
    }
    void markMailFailed(qint64 id, const QString& error,
                        std::optional<qint64> nextAttemptMs) override {
        auto db = pool_.acquire();
        server::markMailFailed(*db, id, error, nextAttemptMs);
    }

  private:
    // Takes a lease of its own; an absent key gives a null QString.
    QString setting(const char* key) {
        auto db = pool_.acquire();
        auto st = db->prepare("SELECT deger FROM ayarlar WHERE anahtar = ?1");
        st.bind(1, key);
        return st.step() ? q(st.getText(0)) : QString();
    }
    // Runs a single upsert in autocommit mode, so it is all-or-nothing without a Transaction.
    void putSetting(const char* key, const QString& value) {
        auto db = pool_.acquire();
        db->prepare(
              "INSERT INTO ayarlar (anahtar, deger) VALUES (?1, ?2) "
              "ON CONFLICT(anahtar) DO UPDATE SET deger = excluded.deger")
            .bind(1, key)
            .bind(2, value.toStdString())
            .run();
    }
    Pool pool_;
    QString documents_;  // the folder of the documents' files
};

// Each step runs in one transaction together with its user_version bump. A failed step therefore
// leaves the file at the last completed step, and the next open retries from there. A fresh file
// at user_version 0 runs all 15 steps; a file at 13 runs only steps 14 and 15.
void migrate(Database& db) {
    auto st = db.prepare("PRAGMA user_version");
    st.step();
    int version = int(st.getInt(0));
    const int target = int(std::size(kMigrations));
    // A file made by a server with more steps is refused rather than opened with a schema this
    // code does not know.
    if (version > target) {
        throw DbError("Veritabanı bu sunucudan yeni bir sürümle oluşturulmuş (şema " +
                      std::to_string(version) + ", bu sunucu " + std::to_string(target) + ")");
    }
    while (version < target) {
        Transaction t(db);
        // kMigrations[version] is step version + 1, and sqlite3_exec runs it whole. Step 13 turns
        // a cost text into kuruş only when the text, without TL, $, € and spaces, starts with a
        // digit, holds only digits, dots and commas, and has at most one separator; a comma is
        // read as a decimal point. So "12,50 TL" gives 1250 in TL, while "1.250,00" has two
        // separators and is left with no cost price or currency.
        db.exec(kMigrations[version]);
        ++version;
        db.exec("PRAGMA user_version = " + std::to_string(version));
        t.commit();
    }
}

}  // namespace

// The step count, 15, is the user_version of an up-to-date file.
int schemaVersion() {
    return int(std::size(kMigrations));
}

std::unique_ptr<Storage> openSqliteStorage(const std::string& path, bool create,
                                           int lockTimeoutMs) {
    {
        // This first connection uses the default lock timeout and is the only one that may create
        // the file. It closes at the brace, before the pool opens any connection.
        // hashPlainPasswords runs after migrate, on the up-to-date schema.
        Database db(path, create);
        migrate(db);
        hashPlainPasswords(db);
    }
    return std::make_unique<SqliteStorage>(path, lockTimeoutMs);
}

}  // namespace kv::server
