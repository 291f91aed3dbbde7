// Typed records of the server's table rows. Each record names the wire columns it reads in one
// place (its kColumns); reading a row from a table that lacks one of them throws
// KolonEksik, so a misspelt or dropped column is an error and never a silent 0 or "".
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <stdexcept>

#include "platform/MemTable.h"
#include "remote/RemoteError.h"

namespace kv::service {

// A table of the server lacks a column a record reads.
class KolonEksik : public remote::RemoteError {
  public:
    KolonEksik(QStringView kayit, QStringView kolon);
};

// Reads the named cells of one row; each name is looked up in the table and must be there.
class SatirOkuyucu {
  public:
    SatirOkuyucu(const platform::MemTable& tablo, int row, QStringView kayit)
        : t_(tablo), row_(row), kayit_(kayit) {}
    qint64 tamsayi(QStringView kolon) const { return t_.toInt(row_, sutun(kolon)); }
    double sayi(QStringView kolon) const { return t_.toDouble(row_, sutun(kolon)); }
    QString yazi(QStringView kolon) const { return t_.toText(row_, sutun(kolon)); }
    // As the grid shows it (with the column's number picture).
    QString gorunen(QStringView kolon) const { return t_.displayText(row_, sutun(kolon)); }

  private:
    int sutun(QStringView kolon) const;
    const platform::MemTable& t_;
    int row_;
    QStringView kayit_;
};

// Throws KolonEksik for the first of the names the table lacks.
template <std::size_t N>
void kolonlariDenetle(const platform::MemTable& t, QStringView kayit,
                      const std::array<QStringView, N>& kolonlar) {
    for (QStringView k : kolonlar) {
        if (t.columnIndex(k) < 0)
            throw KolonEksik(kayit, k);
    }
}

// An item of the stock lists (search, new items; the campaign list adds its own two).
struct StockItem {
    struct Kolon {
        static constexpr QStringView StokNo = u"STOK_STOKNO";
        static constexpr QStringView Barkod = u"BARKOD";
        static constexpr QStringView Adi = u"ADI";
        static constexpr QStringView FinishKod = u"FINISHKOD";
        static constexpr QStringView Marka = u"MARKA";
        static constexpr QStringView Model = u"MODEL";
        static constexpr QStringView Kdv = u"KDV";
        static constexpr QStringView Fiyat = u"FIYAT";
        static constexpr QStringView Indirim = u"INDIRIM";
        static constexpr QStringView NetFiyat = u"NETFIYAT";
        static constexpr QStringView KdvDahil = u"KDVDAHIL";
        static constexpr QStringView ListeFiyati = u"LISTEFIYAT1";
        static constexpr QStringView KampanyaFiyati = u"KAMPFIYAT";
        static constexpr QStringView Kampanyali = u"K";
        static constexpr QStringView Yeni = u"Y";
    };
    static constexpr std::array<QStringView, 15> kColumns = {
        Kolon::StokNo,         Kolon::Barkod,     Kolon::Adi,      Kolon::FinishKod,
        Kolon::Marka,          Kolon::Model,      Kolon::Kdv,      Kolon::Fiyat,
        Kolon::Indirim,        Kolon::NetFiyat,   Kolon::KdvDahil, Kolon::ListeFiyati,
        Kolon::KampanyaFiyati, Kolon::Kampanyali, Kolon::Yeni};

    int stokno = 0;
    QString barkod;
    QString adi;
    QString finishKod;
    QString marka;
    QString model;
    double kdv = 0;
    double fiyat = 0;
    double indirim = 0;
    double netFiyat = 0;
    double kdvDahil = 0;
    double listeFiyati = 0;
    double kampanyaFiyati = 0;
    int kampanyali = 0;
    int yeni = 0;

    static StockItem oku(const platform::MemTable& t, int row);
};

// A line of the account's basket.
struct BasketLine {
    struct Kolon {
        static constexpr QStringView SiraNo = u"SIRANO";
        static constexpr QStringView StokNo = u"STOKNO";
        static constexpr QStringView Barkod = u"BARKOD";
        static constexpr QStringView StokAdi = u"STOKADI";
        static constexpr QStringView Miktar = u"MIKTAR";
        static constexpr QStringView BirimFiyat = u"BIRIMFIYAT";
        static constexpr QStringView Indirim = u"INDIRIMORANI1";
        static constexpr QStringView NetBirimFiyat = u"NETBIRIMFIYAT";
        static constexpr QStringView Kdv = u"KDV";
        static constexpr QStringView Secili = u"SEC";
    };
    static constexpr std::array<QStringView, 10> kColumns = {
        Kolon::SiraNo,     Kolon::StokNo,  Kolon::Barkod,        Kolon::StokAdi, Kolon::Miktar,
        Kolon::BirimFiyat, Kolon::Indirim, Kolon::NetBirimFiyat, Kolon::Kdv,     Kolon::Secili};

    int sirano = 0;
    int stokno = 0;
    QString barkod;
    QString stokAdi;
    double miktar = 0;
    double birimFiyat = 0;
    double indirim = 0;
    double netBirimFiyat = 0;
    double kdv = 0;
    bool secili = false;

    static BasketLine oku(const platform::MemTable& t, int row);
    // The first line of the stock number, or -1 (the table must hold the basket's columns).
    static int stokSatiri(const platform::MemTable& t, int stokno);
};

}  // namespace kv::service
