// The representatives' desk's calls: the customer lists (by a search text or by the state of
// their orders), the counters of the state buttons and the desk's reports. Every call runs in
// the background (CagriYurutucu); the window gets the customers' table, checked to hold the
// columns Customer reads, the counters or the report's document, or a typed error with the
// server's own words.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"
#include "service/CagriYurutucu.h"
#include "service/MasaKayitlari.h"

namespace kv::remote {
class TServerMethods1Client;
}

namespace kv::service {

class MasaServisi {
  public:
    // `ana` is the main connection and `giris` the login record (the desk writes the chosen
    // customer into it); both outlive the service. Each call copies what it needs when it
    // starts.
    MasaServisi(const remote::ServerConnection& ana, const remote::TSonucBilgisi& giris)
        : cagri_(ana), giris_(giris) {}

    using Tablo = std::shared_ptr<platform::MemTable>;
    template <class T>
    using Devam = std::function<void(Sonuc<T>)>;

    // The customers whose code, name, place or phone hold every word of `aranan` (empty:
    // every customer the user may see).
    void ara(QObject* pencere, const QString& aranan, Devam<Tablo> devam) const;
    // The customers by state: 1 those with basket lines, 2 to 7 those with an order received,
    // approved, seen, partly prepared, prepared or shipped.
    void durumaGore(QObject* pencere, int kod, Devam<Tablo> devam) const;
    // The counters of the state buttons, read in one background call.
    void sayilar(QObject* pencere, Devam<DeskCounts> devam) const;
    // A report's document (not yet checked against its announced size: RaporKaydet does).
    void rapor(QObject* pencere, const RaporIstegi& istek, Devam<RaporBelgesi> devam) const;

    // What a window shows for an error: the connection message when the server was not
    // reached or the connection broke, otherwise the server's own words.
    static QString mesaj(const ServisHatasi& h);

  private:
    // One of the customer lists: `al` asks for it with a copy of the login record.
    using ListeCagrisi = std::function<const platform::MemTable&(
        remote::TServerMethods1Client&, std::unique_ptr<remote::TSonucBilgisi>)>;
    void listele(QObject* pencere, ListeCagrisi al, Devam<Tablo> devam) const;

    CagriYurutucu cagri_;
    const remote::TSonucBilgisi& giris_;
};

}  // namespace kv::service
