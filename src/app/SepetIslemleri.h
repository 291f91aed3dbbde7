// Putting items into the basket and changing basket lines through the stock item window:
// the openers of the three stock lists and of the basket, and the sends that follow them.
#pragma once

#include <QObject>
#include <functional>

#include "platform/MemTable.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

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
        remote::ServerConnection* bagc = nullptr;
        const remote::TSonucBilgisi* sbilgi = nullptr;
        basket::Sepet* sepet = nullptr;
        std::function<double()> usdKur;
        std::function<double()> eurKur;
    };

    explicit SepetIslemleri(Baglam baglam, QObject* parent = nullptr);

    // Opening an item of a list: the basket is loaded when it is not yet; an item already in
    // the basket opens its line for a change, any other a new line.
    void Ac(Kaynak kaynak, platform::MemTable& tablo, int row);
    void SatirAc(Kaynak kaynak, const platform::MemTable& tablo, int row);
    void SatirDuzenle(int sepetRow);

  signals:
    // The stock item window is filled and about to be shown (for tests and tools).
    void pencereAcildi(catalogue::Tstokayarinti* pencere);
    // The server has taken a new or changed basket line.
    void sepetDegisti();

  private:
    // The item or basket line a window was opened for, read when it opens: what is sent when
    // it closes is that line, whatever the table holds by then.
    struct Kalem {
        int stokno = 0;
        int sirano = 0;  // the basket line's number
        QString barkod;
        QString adi;
        double kdv = 0;
        int kampanyali = 0;
    };
    static Kalem listedenKalem(const platform::MemTable& tablo, int row);
    static Kalem sepettenKalem(const platform::MemTable& sepet, int row);
    void hazirla(catalogue::Tstokayarinti& p) const;
    // Send the line while its window is open; true when the server took it. Otherwise one
    // error box has said why and the window stays open.
    bool SepeteEkle(const catalogue::Tstokayarinti& p, const Kalem& kalem);
    bool SatirGuncelle(const catalogue::Tstokayarinti& p, const Kalem& kalem);
    bool satirGonder(const std::function<qint32(remote::ServerConnection&)>& cagri);

    Baglam b_;
};

}  // namespace kv::app
