// The basket's calls and the basket add from a stock list: a line sent (or deleted, or an
// order placed) and the basket read back on the same kept connection in one background call,
// so the window shows the basket as the server holds it after the change.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"
#include "service/CagriYurutucu.h"
#include "service/Kayitlar.h"
#include "service/SepetKayitlari.h"

namespace kv::service {

class SepetServisi {
  public:
    SepetServisi(const remote::ServerConnection& ana, const remote::TSonucBilgisi& giris)
        : cagri_(ana), giris_(giris) {}

    using Tablo = std::shared_ptr<platform::MemTable>;

    // The account's basket.
    void yukle(QObject* pencere, std::function<void(Sonuc<Tablo>)> devam) const;

    // What the basket tab shows when it comes to the front, read in one call: the basket,
    // the delivery modes and the cargo types.
    struct SekmeIcerigi {
        Tablo sepet;
        std::vector<DeliveryChoice> teslimTurleri;
        std::vector<DeliveryChoice> kargoTurleri;
    };
    void sekmeyiYukle(QObject* pencere, std::function<void(Sonuc<SekmeIcerigi>)> devam) const;
    // The cargo companies of a cargo type.
    void kargolar(QObject* pencere, int kargoTuru,
                  std::function<void(Sonuc<std::vector<CargoCompany>>)> devam) const;

    // The answer to a deletion or an order: whether the server did it, and the basket read
    // back after it (null when it could not be read then).
    struct SepetCevabi {
        bool tamam = false;
        Tablo sepet;
    };
    // A line deleted by its number, with the note the server keeps of it.
    void satirSil(QObject* pencere, int sirano, const QString& aciklama,
                  std::function<void(Sonuc<SepetCevabi>)> devam) const;
    // Every line of the account's basket deleted.
    void hepsiniSil(QObject* pencere, std::function<void(Sonuc<SepetCevabi>)> devam) const;

    // An order of the basket's selected lines. `tamam` false: the server refused it and
    // stored nothing. An error of the kind Kesildi: the order may or may not be stored (it
    // is never sent a second time).
    struct Siparis {
        int teslim = 0;
        int kargoTuru = 0;
        int kargoFirma = 0;
        QString aciklama;
    };
    void siparisKaydet(QObject* pencere, const Siparis& siparis,
                       std::function<void(Sonuc<SepetCevabi>)> devam) const;

    // Who orders, as the order confirmation names them: the signed-in user and the account.
    QString kullaniciAdi() const;
    QString cariAdi() const;

    // What the stock item window gives for a line.
    struct Degerler {
        double miktar = 0;
        double fiyat = 0;
        double indirim = 0;
    };
    // The answer to a line sent: the basket read back after it (also after a refusal, when it
    // could be read: a refused line may have been deleted meanwhile).
    struct SatirCevabi {
        bool alindi = false;
        QString red;  // why the server did not take the line
        Tablo sepet;  // null when the basket could not be read after the send
    };
    // A new line for a stock list's item.
    void stoktanEkle(QObject* pencere, const StockItem& kalem, const Degerler& d,
                     std::function<void(Sonuc<SatirCevabi>)> devam) const;
    // A basket line changed.
    void satirGuncelle(QObject* pencere, const BasketLine& satir, const Degerler& d,
                       std::function<void(Sonuc<SatirCevabi>)> devam) const;

    // Why the server did not take a basket line, by the answer of SepetEkle or SepetGuncelle
    // (1 is a line taken).
    static QString reddedilmeNedeni(qint32 sonuc);

  private:
    CagriYurutucu cagri_;
    const remote::TSonucBilgisi& giris_;
};

}  // namespace kv::service
