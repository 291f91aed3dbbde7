// What the server keeps, behind one interface per concern: the methods ask for plain values, rows
// and structs; a storage (SQLite now, SqliteStorage.h; a database server can take its place)
// answers them. Nothing here names a database or the wire's JSON: tables are handed over
// row by row to a TableSink (Tables.h), and the method layer writes the answer.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "storage/Tables.h"

namespace kv::server {

// One balance change, as the balances window sends it: the line by its numbers and codes as
// the window shows them, and the values of the change.
struct BalanceChange {
    enum class Kind { Delete, Quantity, Price };
    Kind kind = Kind::Delete;
    int carino = 0;                  // the login record's account
    int stokno = 0;                  // the line's item; 0 for a price change
    std::int64_t sepetSirano = 0;    // SIRANO of the line
    std::int64_t siparisSirano = 0;  // STOKHAR_NO of the line
    double adet = 0;
    double bakiye = 0;  // Delete: the balance shown; Quantity: the new balance
    QString barkod;
    double fiyat = 0;  // Price: the new unit price and discount rate
    double indirim = 0;
    int kullanici = 0;  // who makes the change
};

// A storage call that failed; kind() says how to answer the caller. what() is for the
// server's log only (it may quote the storage's own words, its tables and statements), but
// for Refused: that text is the store's own reason, in Turkish, and the caller is told it.
class StorageError : public std::runtime_error {
  public:
    enum class Kind {
        Busy,         // another writer holds the lock and the wait for it ran out
        Locked,       // a table is locked by another statement
        Interrupted,  // the call's work budget ran out, its caller went away or the server stops
        Full,         // no room left for the write
        Refused,      // the request names nothing the storage has or asks what it may not do
        Other,        // anything else: a fault of the storage
    };
    StorageError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

// The answers of SepetEkle and SepetGuncelle.
inline constexpr int kLineStored = 1;    // added or changed
inline constexpr int kLineNotFound = 0;  // no such account, item, or line of that account
inline constexpr int kLineInvalid = -1;  // a quantity, price, discount or VAT out of range

struct BasketLineInput {
    int carino = 0;
    int stokno = 0;
    double miktar = 0;
    double kdv = 0;       // percent
    double fiyat = 0;     // TL, VAT excluded
    double indirim = 0;   // percent
    int verenid = 0;      // the giving user's number (kullanicilar.sirano), 0 for none
    int verenSatici = 0;  // the representative of the login record, 0 for none
    int kampanya = 0;
    // Whether the price and discount are the giver's as sent (a representative's, held to
    // the bounds of a representative's price); otherwise the store prices the line for the
    // account. The VAT rate and the representative are always the store's.
    bool temsilciFiyati = false;
};

struct OrderInput {
    int carino = 0;
    int teslimId = 0;
    int kargoTurId = 0;
    int kargoFirmaId = 0;
    QString aciklama;
    int verenid = 0;  // the giving user's number, 0 for none
    // The caller's idempotency key (empty: none): an order already placed by the same giver
    // with the same key is not placed again, and its number is the answer.
    QString anahtar;
};

struct OrderLineSummary {
    std::int64_t sirano = 0;
    QString barkod;
    QString stokadi;
    double miktar = 0;
    std::int64_t birimFiyatKr = 0;
    int indirimOnbinde = 0;
    std::int64_t netTutarKr = 0;
};

struct OrderSummary {
    std::int64_t sirano = 0;
    QString zaman;
    int carino = 0;
    QString durum;
    QString teslim;
    QString kargoTuru;
    QString kargoFirma;
    int verenid = 0;
    QString aciklama;
    std::vector<OrderLineSummary> satirlar;
};

// The status, shipping choices and notes of one order (SiparisAytintisiDip).
struct OrderFooter {
    int carino = 0;
    QString durum;
    QString teslim;
    QString kargoTuru;
    QString kargoFirma;
    QString veren;
    QString aciklama;    // the dealer's note, as sent with the order
    QString alanNotu;    // the distributor's message to the dealer
    QString saticiNotu;  // the representative's note
};

struct UserRow {
    QString adi;
    int musteriTipi = 0;
    int carino = 0;
    int aktif = 0;
};

// Where a mail of the outbox stands on its way to the distributor.
enum class MailState {
    Queued,     // waiting for its (next) attempt
    Sending,    // an attempt is under way
    Delivered,  // the relay took it
    Failed,     // given up after permanent refusals; requeue-mail puts it back
};

struct MailRow {
    qint64 id = 0;
    QString zaman;
    QString tur;
    QString kimlik;
    QString baslik;
    std::vector<std::pair<QString, QString>> alanlar;  // name, value in the order sent
    // The signed-in user who sent it (0 for an account request, which needs no session), with
    // the user's name and account as they are when the mail is read.
    int gonderen = 0;
    QString gonderenAdi, gonderenCariKod, gonderenCariAdi;

    // Delivery.
    MailState durum = MailState::Queued;
    int deneme = 0;            // attempts made so far
    QString sonHata;           // the last attempt's failure, empty before any
    qint64 sonrakiDeneme = 0;  // when the next attempt is due, ms since the epoch (0: at once)
    QString gonderimZamani;    // when the relay took it
    QString anahtar;           // random, fixed with the mail: the unique part of its Message-ID
};

// A remembered sign-in: a random key the server gave a workstation for one user, kept only as
// its SHA-256 digest. It holds while the user's credential generation is the one it was given
// under (a new password or a closed account ends it) and until it expires.
struct DeviceKey {
    QString ozet;        // SHA-256 of the key, 64 lower-case hexadecimal digits
    int sirano = 0;      // the user
    QString kimlik;      // the workstation
    qint64 nesil = 0;    // the user's credential generation when it was given
    qint64 verilis = 0;  // when it was given, seconds since the epoch
    qint64 bitis = 0;    // when it expires, seconds since the epoch
};

// The user registered for a workstation, the user's account and the account's sales
// representative (0 and empty texts when the account has none): what the login record and
// the account card are made of.
struct WorkstationAccount {
    // the user
    int sirano = 0;
    QString adi;
    QString sifre;  // the password hash (platform/PasswordHash.h), never the password
    int musteriTipi = 0;
    int aktif = 0;
    QString email;
    qint64 nesil = 0;  // the credential generation (SessionUser::nesil)
    // the account
    int carino = 0;
    QString carikod;
    QString cariadi;
    QString adres1, adres2, ilce, sehir, ulke;
    QString tel1, tel2, gsm, fax1, fax2;
    QString vergiDairesi, vergiNo, cariEmail, yetkili;
    QString anaGrup, altGrup, ozelKod;
    double tlBorc = 0;
    double tlAlacak = 0;
    // the representative
    int saticiNo = 0;
    QString saticiAdi;
    QString saticiTelefon;
    QString saticiMail;
};

// A user as the storage has it now. A session names only its user's number; what the session
// may do is decided from this record at every call.
struct SessionUser {
    int sirano = 0;
    QString adi;
    int musteriTipi = 0;
    bool aktif = false;
    int carino = 0;    // the user's own account
    int saticiNo = 0;  // the representative the user is (kinds 1 and 2), 0 for none
    // Raised by every password change and by closing the account: a session opened under an
    // older generation is over.
    qint64 nesil = 0;
    // Representatives work for their customers and may set a line's price and discount.
    bool representative() const { return musteriTipi == 1 || musteriTipi == 2; }
};

// An item's price for an account, as the stock lists show it to that account: the unit
// price without VAT, the discount in percent and the item's VAT rate in percent.
struct ItemPrice {
    double fiyat = 0;
    double indirim = 0;
    double kdv = 0;
};

// The accounts a session may act for: its user's own account and, for a representative, the
// accounts whose representative it is (saticiNo 0: none).
struct CustomerScope {
    int carino = 0;
    int saticiNo = 0;
};

// Which of a scope's customers a customer list holds: those whose code, name, town or phones
// contain every word of `search` (all when it has none), and of those only the ones with
// basket lines (`withBasket`) or with an order in the status `orderStatus` (when not empty).
struct CustomerFilter {
    CustomerScope scope;
    QString search;
    bool withBasket = false;
    QString orderStatus;
};

// The data of the reports (ReportStore.h); amounts in kuruş, a balance positive when the
// account owes (B) and negative when it is owed (A).
struct ReportAccountCard {
    int carino = 0;
    QString carikod, cariadi;
    QString adres1, adres2, ilce, sehir;
    QString tel1, tel2, gsm, fax1;
    QString yetkili, saticiAdi;
    double iskonto = 0;  // percent
};

struct ReportMovement {
    QDate tarih;
    QString turadi, evrakno, aciklama;
    std::int64_t borc = 0, alacak = 0;
    std::int64_t bakiye = 0;  // the running balance after the movement
};

// An order line with a quantity still open; its open amount is that quantity priced as the
// line (VAT excluded).
struct ReportOpenLine {
    std::int64_t siparisno = 0;
    QDate tarih;
    QString barkod, stokadi;
    double miktar = 0, teslimedilen = 0, kalan = 0;
    std::int64_t netBirimFiyat = 0;
    std::int64_t acikTutar = 0;
};

struct CustomerSummary {
    ReportAccountCard kart;
    std::int64_t borc = 0, alacak = 0;  // the movements' sums up to and including the day
    int hareketSayisi = 0;              // movements up to the day
    std::vector<ReportOpenLine> acikSatirlar;
    std::vector<ReportMovement> sonHareketler;  // the last ones up to the day, oldest first
};

// An account's balance on a day and the parts of a debit balance by the due dates of the
// debits that make it up (the newest debits are the ones still open).
struct ReceivableRow {
    QString carikod, cariadi;
    std::int64_t bakiye = 0;
    std::int64_t gecmis = 0;  // overdue
    std::int64_t gun30 = 0, gun60 = 0, gun90 = 0, sonra = 0;
};

struct SalesRow {
    QString carikod, cariadi;
    std::int64_t satis = 0, iade = 0, tahsilat = 0, tediye = 0;
    std::int64_t net() const { return satis - iade - tahsilat + tediye; }
};

// What the distributor publishes for the main window besides the news line and banner: the
// announcements of the announcements tab and the opening adverts, each a JPEG picture with a
// title and a search term followed when it is chosen ("#KAMPANYA#", "#YENİ#", a stock search
// or blank), kept in an order of their own.
enum class ScreenKind { Announcement, Advert };

struct OpeningScreen {
    int sirano = 0;  // the screen's number, never given to another one
    QString baslik;
    QString arama;
    QByteArray resim;  // JPEG bytes; empty when the picture was not asked for
};

// A document offered for download: its number, its description and the plain file name it
// is saved under; the bytes are kept as a file of the server's.
struct PublishedDocument {
    int sirano = 0;
    QString aciklama;
    QString dosyaAdi;
    qint64 boyut = 0;  // bytes, as published
};

// A document and the bytes of its file; no bytes when the file is gone from the folder.
struct DocumentFile {
    PublishedDocument info;
    std::optional<QByteArray> bytes;
};

// A sign-in query or sign-off of a workstation's user, as the client reports it.
struct SessionEvent {
    QString olay;  // giris-sorgusu, cikis
    int sirano = 0;
    int carino = 0;
    QString kimlik;
    QString bilgisayar;
    QString kullanici;
    QString icip;
    QString disip;
    std::string adres;  // the caller's address as the server sees it
};

// The stock catalogue, priced for an account.
class CatalogueStorage {
  public:
    virtual ~CatalogueStorage() = default;

    // Stock lists (StockStore.h), handed to the sink; each returns its row count.
    virtual int stockSearch(const QString& text, int carino, TableSink& out) = 0;
    virtual int newItems(int carino, TableSink& out) = 0;
    virtual int campaignItems(int carino, TableSink& out) = 0;
    // One item in the columns of the stock lists, priced for the account; no row when either
    // does not exist.
    virtual int stockItem(int carino, int stokno, TableSink& out) = 0;
    // The catalogue's departments (its main groups) with their item counts.
    virtual int departments(TableSink& out) = 0;
    // The group of an item that has a picture (RESIM 1); nothing otherwise.
    virtual std::optional<QString> pictureGroup(qint64 stokno) = 0;
};

// Baskets, shipping choices, orders with their lines and balances, and their administration.
// Each write is one use case in one transaction (a basket line priced and stored; an order
// placed from the selected lines).
class BasketOrderStorage {
  public:
    virtual ~BasketOrderStorage() = default;

    // Baskets, shipping choices and orders (BasketStore.h).
    virtual int basket(int carino, TableSink& out) = 0;
    virtual int addBasketLine(const BasketLineInput& line) = 0;
    virtual int updateBasketLine(int sirano, const BasketLineInput& line) = 0;
    virtual int deleteBasketLine(int carino, int sirano, const QString& aciklama, int silen) = 0;
    virtual int deleteBasket(int carino, int silen) = 0;
    virtual bool setBasketSelection(int sirano, bool secili) = 0;
    // The account and item of a basket line; nullopt when there is no such line.
    struct LineOwner {
        int carino = 0;
        int stokno = 0;
    };
    virtual std::optional<LineOwner> basketLineOwner(int sirano) = 0;
    virtual int deliveryModes(TableSink& out) = 0;
    virtual int cargoTypes(TableSink& out) = 0;
    virtual int cargoCompanies(int kargoTurId, TableSink& out) = 0;
    // The new order's number, or 0 when nothing was ordered (and nothing changed).
    virtual std::int64_t placeOrder(const OrderInput& order) = 0;
    virtual std::vector<OrderSummary> orders() = 0;
    // Every order line of the account, delivered or not, or only those of one item (stokno
    // not 0; OrderLineStore.h); returns the row count.
    virtual int itemOrderLines(int carino, int stokno, TableSink& out) = 0;
    // A delivery of an order line (administration); Refused for an unknown line or a
    // quantity the line's balance does not hold.
    virtual void recordDelivery(std::int64_t satir, double miktar) = 0;
    // Open balances (BalanceStore.h): the account's lines with a quantity still open; the
    // account and item of an order line (nullopt for none); one change of a line's balance or
    // price, Refused (nothing changed) for a line that is not the account's or values out of
    // bounds.
    virtual int openBalances(int carino, TableSink& out) = 0;
    virtual std::optional<LineOwner> orderLineOwner(std::int64_t satir) = 0;
    virtual void changeBalance(const BalanceChange& change) = 0;
    // Moves an order to a status of its way (administration, OrderAdminStore.h); Refused for an
    // unknown order or status and for an invoiced order.
    virtual void setOrderStatus(std::int64_t siparisno, const QString& durum) = 0;
    // Invoices what of the order went out and is not invoiced yet (administration); returns the
    // new invoice's document number. Refused when there is nothing to invoice.
    virtual QString invoiceOrder(std::int64_t siparisno) = 0;
    // Orders already sent (OrderStore.h). The account's orders, newest first, the seller's
    // note only when asked for; one order's lines, none unless it is the account's; the
    // account of an order and its footer, nullopt when there is no such order.
    virtual int previousOrders(int carino, bool saticiNotu, TableSink& out) = 0;
    virtual std::optional<int> orderAccount(int siparisno) = 0;
    virtual int orderDetailLines(int carino, int siparisno, TableSink& out) = 0;
    virtual std::optional<OrderFooter> orderFooter(int siparisno) = 0;
};

// The account ledger: statements, invoices and collections.
class LedgerStorage {
  public:
    virtual ~LedgerStorage() = default;

    // The account ledger (LedgerStore.h): each reads the named account's rows only, so a
    // document of another account reads as an empty table.
    virtual int accountStatement(int carino, TableSink& out) = 0;
    // The statement's rows of the days from `ilk` to `son`, their running balance carried from
    // every earlier movement; the account's sums before the day `gun` (one row, none for no
    // such account).
    virtual int statementBetween(int carino, QDate ilk, QDate son, TableSink& out) = 0;
    virtual int statementOpening(int carino, QDate gun, TableSink& out) = 0;
    virtual int invoiceLines(int carino, int idnosu, TableSink& out) = 0;
    virtual int invoiceTotals(int carino, int idnosu, TableSink& out) = 0;
    virtual int collection(int carino, int idnosu, TableSink& out) = 0;
    // The account of a ledger movement (an invoice, return, collection or payment); nullopt
    // when there is none with that number.
    virtual std::optional<int> movementOwner(int idnosu) = 0;
};

// The representatives' customer desk and the report data.
class DeskStorage {
  public:
    virtual ~DeskStorage() = default;

    // The representatives' customer desk (CustomerStore.h): the scope's customers that pass
    // the filter, in the columns of customerColumns(), by name in Turkish order; the number of
    // the scope's customers with basket lines; the number of the scope's orders in each status
    // (statuses without orders are missing). Each returns what it read.
    virtual int customers(const CustomerFilter& filter, TableSink& out) = 0;
    virtual int customersWithBasket(const CustomerScope& scope) = 0;
    virtual std::vector<std::pair<QString, int>> orderStatusCounts(const CustomerScope& scope) = 0;
    // Report data (ReportStore.h). The summary of an account on a day (nullopt for no such
    // account); the balances and their due dates of a representative's customers on a day; their
    // sales, returns, collections and payments of a date range; the representative a name
    // names (a representative's name or a representative user's name), nullopt for none; the
    // distributor's name for report headings.
    virtual std::optional<CustomerSummary> customerSummary(int carino, QDate tarih) = 0;
    virtual std::vector<ReceivableRow> receivables(int saticino, QDate tarih) = 0;
    virtual std::vector<SalesRow> salesByCustomer(int saticino, QDate ilk, QDate son) = 0;
    virtual std::optional<int> representativeNamed(const QString& adi) = 0;
    virtual QString distributorName() = 0;
    // The scope's orders placed from the day `ilk` to the day `son`, one row each, newest
    // first; the items ordered in them with their quantities and amounts, the most ordered
    // first (at most kMaxBestSellers).
    virtual int receivedOrders(const CustomerScope& scope, QDate ilk, QDate son,
                               TableSink& out) = 0;
    virtual int bestSellers(const CustomerScope& scope, QDate ilk, QDate son, TableSink& out) = 0;
};

// What the distributor publishes: the client version it expects, the day's rates, the news
// line and the banner, announcements and opening adverts, documents.
class ContentStorage {
  public:
    virtual ~ContentStorage() = default;

    virtual int expectedClientVersion() = 0;
    virtual void setExpectedClientVersion(int version) = 0;
    // The program file the web host offers as the update, with its SHA-256 as it was when it
    // was published (64 lower-case hexadecimal digits); nullopt until one is published.
    struct PublishedUpdate {
        QString dosya;
        QString ozet;
    };
    virtual std::optional<PublishedUpdate> publishedUpdate() = 0;
    virtual void publishUpdate(const PublishedUpdate& update) = 0;
    // The dollar and euro rates in TL that the distributor publishes; nullopt until set.
    struct ExchangeRates {
        double usd = 1.0;
        double eur = 1.0;
    };
    virtual std::optional<ExchangeRates> exchangeRates() = 0;
    virtual void setExchangeRates(ExchangeRates rates) = 0;
    // Content the distributor publishes (KayanYaziGetir, BannerResimVer): the news line (HTML
    // allowed; empty for none) and the banner picture (GIF bytes; empty for none).
    virtual QString newsLine() = 0;
    virtual void setNewsLine(const QString& text) = 0;
    virtual QByteArray bannerPicture() = 0;
    virtual void setBannerPicture(const QByteArray& gif) = 0;
    // Announcements and opening adverts (ContentStore.h), in their order; the pictures only
    // when asked for (a count reads the same list without them). The screen at a position
    // counted from 0, nullopt past the end. Publishing checks the picture (a whole JPEG of at
    // most kMaxScreenPictureBytes), the title and the search term, and places the screen at
    // `position` (1 the first; 0 after the last); both are Refused with the reason, nothing
    // changed. `zaman` is the time of publishing.
    virtual std::vector<OpeningScreen> openingScreens(ScreenKind kind, bool withPictures) = 0;
    virtual std::optional<OpeningScreen> openingScreenAt(ScreenKind kind, int index) = 0;
    virtual int publishScreen(ScreenKind kind, const OpeningScreen& screen, int position,
                              const QDateTime& zaman) = 0;
    virtual void withdrawScreen(ScreenKind kind, int sirano) = 0;
    // Documents (ContentStore.h), kept as files in a folder beside the database: the list in
    // publishing order; one document with its bytes (nullopt when there is none); publishing (the
    // description and file name checked, at most kMaxDocumentBytes) returns the new number;
    // withdrawing deletes the file too and returns false when only the file could not be deleted.
    virtual std::vector<PublishedDocument> documents() = 0;
    virtual std::optional<DocumentFile> document(int sirano) = 0;
    virtual int publishDocument(const PublishedDocument& info, const QByteArray& bytes,
                                const QDateTime& zaman) = 0;
    virtual bool withdrawDocument(int sirano) = 0;
};

// Users, workstations and what the sessions log; their administration.
class UserStorage {
  public:
    virtual ~UserStorage() = default;

    // The user, account and representative of a workstation; nullopt when it is unknown.
    virtual std::optional<WorkstationAccount> workstationAccount(const QString& kimlik) = 0;
    virtual void logSession(const SessionEvent& event) = 0;
    // The user by number; nullopt when there is none.
    virtual std::optional<SessionUser> sessionUser(int sirano) = 0;
    // The representative of an account (0 when it has none); nullopt when there is no such
    // account.
    virtual std::optional<int> accountRepresentative(int carino) = 0;
    // Administration; a user or workstation that does not exist is a Refused error.
    virtual std::vector<UserRow> users() = 0;
    virtual void registerWorkstation(const QString& kimlik, const QString& kullanici) = 0;
    virtual void setActive(const QString& kullanici, bool aktif) = 0;
    // Stores a password hash (platform/PasswordHash.h) for the user.
    virtual void setPassword(const QString& kullanici, const QString& hash) = 0;
    // Makes the user (kind 1 or 2) the representative with this number; 0 for none.
    virtual void setRepresentative(const QString& kullanici, int saticino) = 0;
    // Remembered sign-ins. Storing a key replaces the user's earlier key for that workstation
    // and drops the user's keys that no longer hold (expired at `key.verilis`, or of an older
    // generation). A key by its digest; nullopt when there is none. Revoking drops every key
    // of the user and returns how many; an unknown user is a Refused error.
    virtual void storeDeviceKey(const DeviceKey& key) = 0;
    virtual std::optional<DeviceKey> deviceKey(const QString& ozet) = 0;
    virtual int revokeDeviceKeys(const QString& kullanici) = 0;
};

// The mail outbox and its delivery.
class MailStorage {
  public:
    virtual ~MailStorage() = default;

    virtual qint64 storeMail(const MailRow& mail) = 0;
    virtual std::vector<MailRow> outbox() = 0;
    // Puts a mail given up (Failed) back into the queue with its attempts counted anew; id 0
    // takes every failed mail. Returns how many; a number that names no failed mail is a
    // Refused error.
    virtual int requeueMails(qint64 id) = 0;
    // Mail delivery (MailStore.h). The relay the server was last started with, for the outbox
    // listing (empty: none, mails stay queued).
    virtual void setMailRelay(const QString& relay) = 0;
    virtual QString mailRelay() = 0;
    // Mails whose attempt was cut short by a stop or crash become due at once.
    virtual int resetInterruptedMails() = 0;
    // The queued mail due first at `nowMs` (ms since the epoch), marked Sending with its
    // attempt counted; nullopt when none is due.
    virtual std::optional<MailRow> claimDueMail(qint64 nowMs) = 0;
    // When the earliest queued mail is due (ms since the epoch); nullopt when none is queued.
    virtual std::optional<qint64> nextMailDue() = 0;
    virtual void markMailDelivered(qint64 id) = 0;
    // A failed attempt: queued again for `nextAttemptMs`, or given up (Failed) without one.
    virtual void markMailFailed(qint64 id, const QString& error,
                                std::optional<qint64> nextAttemptMs) = 0;
};

// The whole storage: every concern above, which one implementation (SqliteStorage) answers.
// A part of the server that needs one concern takes that interface.
class Storage : public CatalogueStorage,
                public BasketOrderStorage,
                public LedgerStorage,
                public DeskStorage,
                public ContentStorage,
                public UserStorage,
                public MailStorage {
  public:
    ~Storage() override = default;
};

}  // namespace kv::server
