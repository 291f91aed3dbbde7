// The catalogue's calls: the stock search and the ready-made lists (new items, campaign items).
// The window gets the result table or a typed error with the server's words (a search the
// server refuses says why).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"
#include "service/CagriYurutucu.h"

namespace kv::service {

class KatalogServisi {
  public:
    // The longest search text the server takes (its search box is limited to it too).
    static constexpr int kAramaSiniri = 100;

    // `ana` is the main connection and `giris` the login record, both kept by the main window
    // for the program's life; each call copies what it needs when it starts.
    KatalogServisi(const remote::ServerConnection& ana, const remote::TSonucBilgisi& giris)
        : cagri_(ana), giris_(giris) {}

    using Tablo = std::shared_ptr<platform::MemTable>;
    // The items matching the text, priced for the login record's account.
    void ara(QObject* pencere, const QString& metin, std::function<void(Sonuc<Tablo>)> devam) const;

    // The new items and the campaign items, priced for the login record's account (the
    // campaign list for its customer kind too).
    void yeniler(QObject* pencere, std::function<void(Sonuc<Tablo>)> devam) const;
    void kampanyalilar(QObject* pencere, std::function<void(Sonuc<Tablo>)> devam) const;

  private:
    CagriYurutucu cagri_;
    const remote::TSonucBilgisi& giris_;
};

}  // namespace kv::service
