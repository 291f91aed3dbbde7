// Putting items into the basket and changing basket lines through the stock item window:
// the openers of the three stock lists and of the basket, and the sends that follow them.
#pragma once

#include <QObject>
#include <functional>

#include "platform/MemTable.h"
#include "service/Kayitlar.h"
#include "service/SepetServisi.h"

class QWidget;

namespace kv::basket {
class Sepet;
}
namespace kv::catalogue {
class Tstokayarinti;
}

namespace kv::app {

class SepetIslemleri : public QObject {
    Q_OBJECT
  public:
    enum class Kaynak { StokListesi, Yeniler, Kampanyali };

    struct Baglam {
        QWidget* anaPencere = nullptr;
        const service::SepetServisi* servis = nullptr;
        // The signed-in user's kind (staff may change the price and the discount) and whether
        // the account is a BDM one (its campaign items carry their cost).
        std::function<int()> kullaniciTipi;
        std::function<bool()> bdmCari;
        basket::Sepet* sepet = nullptr;
        std::function<double()> usdKur;
        std::function<double()> eurKur;
    };

    explicit SepetIslemleri(Baglam baglam, QObject* parent = nullptr);

    // Opening an item of a list: the basket is loaded (in the background) when it is not yet;
    // an item already in the basket opens its line for a change, any other a new line.
    void Ac(Kaynak kaynak, platform::MemTable& tablo, int row);
    void SatirAc(Kaynak kaynak, const platform::MemTable& tablo, int row);
    void SatirDuzenle(int sepetRow);

  signals:
    // The stock item window is filled and about to be shown (for tests and tools).
    void pencereAcildi(catalogue::Tstokayarinti* pencere);
    // The server has taken a new or changed basket line.
    void sepetDegisti();
    // An opening has ended: its window is closed and the basket shows the server's answer (or
    // no window opened because the basket could not be read).
    void islemBitti();

  private:
    void hazirla(catalogue::Tstokayarinti& p) const;
    // Send the line while its window is open; `bitti(true)` when the server took it. Otherwise
    // one error box has said why and the window stays open.
    void SepeteEkle(const catalogue::Tstokayarinti& p, const service::StockItem& kalem,
                    std::function<void(bool)> bitti);
    void SatirGuncelle(const catalogue::Tstokayarinti& p, const service::BasketLine& satir,
                       std::function<void(bool)> bitti);
    // The answer to a line sent: the basket it brought back shown, one box for a refusal.
    void cevapla(service::Sonuc<service::SepetServisi::SatirCevabi> s,
                 const std::function<void(bool)>& bitti);
    // The basket read again in the background (when an answer did not bring it).
    void sepetiYenile();
    void ac(Kaynak kaynak, const platform::MemTable& tablo, int row);

    Baglam b_;
};

}  // namespace kv::app
