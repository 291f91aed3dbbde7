// The calls of the main window's shared content: the counts on the tabs. The window gets a
// typed record or a typed error with the server's words.
#pragma once

#include <QObject>
#include <QStringView>
#include <array>
#include <functional>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"
#include "service/CagriYurutucu.h"

namespace kv::service {

// The counts on the tabs of an account (BalonGetir): basket lines, new items, campaign items,
// announcements, and the open balances.
struct TabCounts {
    struct Kolon {
        static constexpr QStringView Sepet = u"SEPET";
        static constexpr QStringView YeniStok = u"YENISTOK";
        static constexpr QStringView Kampanyali = u"KAMPANYALI";
        static constexpr QStringView Duyuru = u"DUYURU";
        static constexpr QStringView Bakiye = u"BAKIYE";
    };
    static constexpr std::array<QStringView, 5> kColumns = {
        Kolon::Sepet, Kolon::YeniStok, Kolon::Kampanyali, Kolon::Duyuru, Kolon::Bakiye};

    int sepet = 0;
    int yeniStok = 0;
    int kampanyali = 0;
    int duyuru = 0;
    double bakiye = 0;

    static TabCounts oku(const platform::MemTable& t, int row);
};

class IcerikServisi {
  public:
    IcerikServisi(const remote::ServerConnection& ana, const remote::TSonucBilgisi& giris)
        : cagri_(ana), giris_(giris) {}

    // The tab counts of the login record's account (the server answers one row).
    void sayilar(QObject* pencere, std::function<void(Sonuc<TabCounts>)> devam) const;

  private:
    CagriYurutucu cagri_;
    const remote::TSonucBilgisi& giris_;
};

}  // namespace kv::service
