// The account's calls: the previous orders and an order's detail, the open balances and their
// changes, the order movements, the statement and the documents behind its movements. Every
// call runs in the background (CagriYurutucu); the window gets the table, checked to hold the
// columns its records read, or a typed error with the server's own words.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"
#include "service/CagriYurutucu.h"
#include "service/HesapKayitlari.h"

namespace kv::service {

class HesapServisi {
  public:
    // `ana` is the main connection and `giris` the login record whose account is listed (at
    // the desk a copy naming the chosen customer's account); both outlive the service. Each
    // call copies what it needs when it starts.
    HesapServisi(const remote::ServerConnection& ana, const remote::TSonucBilgisi& giris)
        : cagri_(ana), giris_(giris) {}

    using Tablo = std::shared_ptr<platform::MemTable>;
    template <class T>
    using Devam = std::function<void(Sonuc<T>)>;

    // The user kind of the login record (what the windows show depends on it).
    int musteriTipi() const { return giris_.MusteriTipi(); }

    // The account's orders, newest first.
    void oncekiSiparisler(QObject* pencere, Devam<Tablo> devam) const;

    // An order's lines and its footer, read in one background call; the seller note is kept
    // for representatives only.
    struct SiparisAyrintisi {
        Tablo satirlar;
        OrderFooter dip;
    };
    void siparisAyrintisi(QObject* pencere, int idno, Devam<SiparisAyrintisi> devam) const;
    // The footer of any order (the open balances show it for the focused line's order).
    void siparisDipi(QObject* pencere, int idno, Devam<OrderFooter> devam) const;

    // The account's open balances.
    void bakiyeler(QObject* pencere, Devam<Tablo> devam) const;
    // Every order line of the account, or of one stock item (`stokno` 0: every item).
    void tumSiparisler(QObject* pencere, int stokno, Devam<Tablo> devam) const;

    // The statement's movements as the server gives them.
    void ekstre(QObject* pencere, Devam<Tablo> devam) const;
    // An invoice's lines and its totals (none when the server has no such document).
    struct Fatura {
        Tablo satirlar;
        std::optional<InvoiceTotals> toplam;
    };
    void fatura(QObject* pencere, int idno, Devam<Fatura> devam) const;
    // The rows of a collection or payment document.
    void tahsilat(QObject* pencere, int idno, Devam<Tablo> devam) const;

    // The answer to a change of a balance: why the server did not make it (nothing when it
    // did) and the balances read back after it on the same connection (null when they could
    // not be read: the list then stays as it was).
    struct DegisiklikCevabi {
        std::optional<ServisHatasi> red;
        Tablo bakiyeler;
    };
    // The balance deleted (the ordered and the open quantity sent).
    void bakiyeSil(QObject* pencere, const OpenBalance& b, Devam<DegisiklikCevabi> devam) const;
    // The open quantity set to `yeni`.
    void bakiyeDegistir(QObject* pencere, const OpenBalance& b, int yeni,
                        Devam<DegisiklikCevabi> devam) const;
    // The unit price and discount changed (representatives who set prices).
    void fiyatDegistir(QObject* pencere, const OpenBalance& b, double fiyat, double iskonto,
                       Devam<DegisiklikCevabi> devam) const;

    // What a window shows for an error: the connection message when the server was not
    // reached or the connection broke, otherwise the server's own words.
    static QString mesaj(const ServisHatasi& h);

  private:
    void degistir(QObject* pencere,
                  std::function<void(remote::ServerConnection&, const remote::TSonucBilgisi&)> is,
                  Devam<DegisiklikCevabi> devam) const;

    CagriYurutucu cagri_;
    const remote::TSonucBilgisi& giris_;
};

}  // namespace kv::service
