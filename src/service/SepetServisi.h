// The basket's calls and the basket add from a stock list: a line sent and the basket read
// back on the same kept connection in one background call, so the window shows the basket as
// the server holds it after the send.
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

namespace kv::service {

class SepetServisi {
  public:
    SepetServisi(const remote::ServerConnection& ana, const remote::TSonucBilgisi& giris)
        : cagri_(ana), giris_(giris) {}

    using Tablo = std::shared_ptr<platform::MemTable>;

    // The account's basket.
    void yukle(QObject* pencere, std::function<void(Sonuc<Tablo>)> devam) const;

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
