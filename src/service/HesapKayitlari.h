// Typed records of the account's tables: the previous orders, an order's lines (also the open
// balances and the order movements, which add the stock line number and what is on hand), the
// order's footer, the statement, an invoice's lines and totals and a collection's rows. Each
// names the wire columns it reads once (its Kolon and kColumns); amounts become whole kuruş
// here, once.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "money/Kurus.h"
#include "platform/MemTable.h"
#include "service/Kayitlar.h"

namespace kv::service {

// An order of the account, as the previous orders list it.
struct Order {
    struct Kolon {
        static constexpr QStringView IdNo = u"IDNO";
        static constexpr QStringView Tarih = u"TARIH";
        static constexpr QStringView Durum = u"DURUM";
        static constexpr QStringView Vergi = u"VERGI";
        static constexpr QStringView NetTutar = u"NETTUTAR";
        static constexpr QStringView Tutar = u"TUTAR";  // net plus VAT
        static constexpr QStringView VereninNotu = u"VERENINNOTU";
        static constexpr QStringView AlaninNotu = u"ALANNOTU";
        static constexpr QStringView SaticiNotu = u"SATICINOTU";
    };
    static constexpr std::array<QStringView, 9> kColumns = {
        Kolon::IdNo,  Kolon::Tarih,       Kolon::Durum,      Kolon::Vergi,     Kolon::NetTutar,
        Kolon::Tutar, Kolon::VereninNotu, Kolon::AlaninNotu, Kolon::SaticiNotu};

    int idno = 0;
    QString tarih;  // as the grid shows it
    QString durum;
    money::Kurus vergi;
    money::Kurus netTutar;
    money::Kurus tutar;
    QString vereninNotu;
    QString alaninNotu;
    QString saticiNotu;

    static Order oku(const platform::MemTable& t, int row);
};

// A line of an order: in the order detail, the open balances and the order movements.
struct OrderLine {
    struct Kolon {
        static constexpr QStringView IdNo = u"IDNO";  // the order
        static constexpr QStringView SiraNo = u"SIRANO";
        static constexpr QStringView StokNo = u"STOK_STOKNO";
        static constexpr QStringView Barkod = u"BARKOD";
        static constexpr QStringView StokAdi = u"STOKADI";
        static constexpr QStringView Aciklama = u"ACIKLAMA";
        static constexpr QStringView FinishKod = u"FINISHKOD";
        static constexpr QStringView Marka = u"MARKA";
        static constexpr QStringView Model = u"MODEL";
        static constexpr QStringView Miktar = u"MIKTAR";
        static constexpr QStringView TeslimEdilen = u"TESLIMEDILEN";
        static constexpr QStringView Kalan = u"KALAN";
        static constexpr QStringView BirimFiyat = u"BIRIMFIYAT";
        static constexpr QStringView Indirim = u"INDIRIMORANI1";
        static constexpr QStringView Kdv = u"KDV";
        static constexpr QStringView Tutar = u"TUTAR";
        static constexpr QStringView IndirimTutar = u"INDIRIMTUTAR";
        static constexpr QStringView VergiTutari = u"VERGITUTARI";
        static constexpr QStringView NetTutar = u"NETTUTAR";
    };
    static constexpr std::array<QStringView, 19> kColumns = {
        Kolon::IdNo,         Kolon::SiraNo,      Kolon::StokNo,       Kolon::Barkod,
        Kolon::StokAdi,      Kolon::Aciklama,    Kolon::FinishKod,    Kolon::Marka,
        Kolon::Model,        Kolon::Miktar,      Kolon::TeslimEdilen, Kolon::Kalan,
        Kolon::BirimFiyat,   Kolon::Indirim,     Kolon::Kdv,          Kolon::Tutar,
        Kolon::IndirimTutar, Kolon::VergiTutari, Kolon::NetTutar};

    int idno = 0;
    int sirano = 0;
    int stokno = 0;
    QString barkod;
    QString stokAdi;
    QString aciklama;
    QString finishKod;
    QString marka;
    QString model;
    double miktar = 0;
    double teslimEdilen = 0;
    double kalan = 0;
    money::Kurus birimFiyat;
    double indirim = 0;  // percent
    double kdv = 0;      // percent
    money::Kurus tutar;
    money::Kurus indirimTutar;
    money::Kurus vergiTutari;
    money::Kurus netTutar;

    static OrderLine oku(const platform::MemTable& t, int row);
    // Every line of the table (none when it is not open).
    static std::vector<OrderLine> hepsi(const platform::MemTable& t);

    // Which figures of the lines are summed: their own, or their open quantities priced by
    // the line rule (what of them is still to come).
    enum class Toplam { Satirlar, AcikMiktarlar };
    static money::Toplamlar topla(const std::vector<OrderLine>& satirlar, Toplam neyi);
};

// An open balance: an order line not yet fully delivered, with its stock line and what is on
// hand.
struct OpenBalance {
    struct Kolon {
        static constexpr QStringView StokHarNo = u"STOKHAR_NO";
        static constexpr QStringView Eldeki = u"ELDEKI";
    };
    static constexpr std::array<QStringView, 2> kKendi = {Kolon::StokHarNo, Kolon::Eldeki};

    OrderLine satir;
    int stokharNo = 0;
    double eldeki = 0;

    static OpenBalance oku(const platform::MemTable& t, int row);
    static void denetle(const platform::MemTable& t);
};

// The footer of an order: its status, choices and notes.
struct OrderFooter {
    QString durumu;
    QString teslimCinsi;
    QString kargoCinsi;
    QString kargo;
    QString veren;
    QString sizinMesaj;
    QString bizimMesaj;
    QString saticiNotu;

    // Only representatives (user kinds 1 and 2, and any kind not known to be a dealer) see
    // the seller's note: for dealers (0, 3, 4) it is blanked.
    void saticiNotunuAyikla(int musteriTipi);
};

// A movement of the account statement.
struct StatementRow {
    struct Kolon {
        static constexpr QStringView Tarih = u"TARIH";
        static constexpr QStringView TurAdi = u"TURADI";
        static constexpr QStringView Evrak = u"EVRAK";
        static constexpr QStringView Borc = u"BORC";
        static constexpr QStringView Alacak = u"ALACAK";
        static constexpr QStringView IdNo = u"IDNO";
        static constexpr QStringView Aciklama = u"ACIKLAMA";
    };
    static constexpr std::array<QStringView, 7> kColumns = {
        Kolon::Tarih,  Kolon::TurAdi, Kolon::Evrak,   Kolon::Borc,
        Kolon::Alacak, Kolon::IdNo,   Kolon::Aciklama};

    QString tarih;  // as the grid shows it
    QString turAdi;
    QString evrak;
    money::Kurus borc;
    money::Kurus alacak;
    int idno = 0;  // the movement's document
    QString aciklama;

    static StatementRow oku(const platform::MemTable& t, int row);
};

// A line of an invoice (or return), with the document's head that every line carries.
struct InvoiceLine {
    struct Kolon {
        static constexpr QStringView Tarih = u"STOKHAR_HAREKETTARIHI";
        static constexpr QStringView EvrakCinsi = u"STOKHAR_HAREKETTIPI2";
        static constexpr QStringView SaticiAdi = u"SATICIADI";
        static constexpr QStringView EvrakNo = u"EVRAKNO";
        static constexpr QStringView Vade = u"STOKHAR_VADE";
        static constexpr QStringView Barkod = u"BARKOD";
        static constexpr QStringView StokAdi = u"STOKADI";
        static constexpr QStringView Miktar = u"STOKHAR_MIKTAR";
        static constexpr QStringView BirimFiyat = u"STOKHAR_TLBIRIMFIYATI";
        static constexpr QStringView NetTutar = u"STOKHAR_NETTLTUTAR";
        static constexpr QStringView Vergi = u"STOKHAR_TLVERGI";
    };
    static constexpr std::array<QStringView, 11> kColumns = {
        Kolon::Tarih,      Kolon::EvrakCinsi, Kolon::SaticiAdi, Kolon::EvrakNo,
        Kolon::Vade,       Kolon::Barkod,     Kolon::StokAdi,   Kolon::Miktar,
        Kolon::BirimFiyat, Kolon::NetTutar,   Kolon::Vergi};

    // The head, as the grid shows it.
    QString tarih;
    QString evrakCinsi;
    QString saticiAdi;
    QString evrakNo;
    QString vade;
    QString barkod;
    QString stokAdi;
    double miktar = 0;
    money::Kurus birimFiyat;
    money::Kurus netTutar;
    money::Kurus vergi;

    static InvoiceLine oku(const platform::MemTable& t, int row);
};

// The totals of an invoice as the server gives them.
struct InvoiceTotals {
    struct Kolon {
        static constexpr QStringView Toplam = u"TOPLAM";
        static constexpr QStringView ToplamIndirim = u"TOPLAMINDIRIM";
        static constexpr QStringView Matrah = u"MATRAH";
        static constexpr QStringView KdvTutar = u"KDVTUTAR";
        static constexpr QStringView KdvDahil = u"KDVDAHIL";
    };
    static constexpr std::array<QStringView, 5> kColumns = {
        Kolon::Toplam, Kolon::ToplamIndirim, Kolon::Matrah, Kolon::KdvTutar, Kolon::KdvDahil};

    money::Kurus toplam;
    money::Kurus toplamIndirim;
    money::Kurus matrah;
    money::Kurus kdvTutar;
    money::Kurus kdvDahil;

    static InvoiceTotals oku(const platform::MemTable& t, int row);
};

// A row of a collection or payment document.
struct CollectionRow {
    struct Kolon {
        static constexpr QStringView Tarih = u"Tarih";
        static constexpr QStringView Turu = u"Türü";
        static constexpr QStringView Cins = u"Cins";
        static constexpr QStringView EvrakNo = u"EvrakNo";
        static constexpr QStringView Vade = u"Vade";
        static constexpr QStringView Tutar = u"Tutar";
        static constexpr QStringView Aciklama = u"Açıklama";
    };
    static constexpr std::array<QStringView, 7> kColumns = {
        Kolon::Tarih, Kolon::Turu,  Kolon::Cins,    Kolon::EvrakNo,
        Kolon::Vade,  Kolon::Tutar, Kolon::Aciklama};

    QString tarih;
    QString turu;
    QString cins;
    QString evrakNo;
    QString vade;
    money::Kurus tutar;
    QString aciklama;

    static CollectionRow oku(const platform::MemTable& t, int row);
};

}  // namespace kv::service
