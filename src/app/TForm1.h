// The main window: header, search bar, the tabs, the status legend and the news line; the
// login on creation, the user-kind rules, the start-up sequence and the exit.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"
#include "service/HesapServisi.h"
#include "service/IcerikServisi.h"
#include "service/KatalogServisi.h"
#include "service/SepetServisi.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QFrame;
class QAction;

class QMovie;

namespace kv::platform {
class CountBadgeTabWidget;
class Marquee;
}  // namespace kv::platform
namespace kv::communication {
class Duyurular;
class Dosyalar;
}  // namespace kv::communication
namespace kv::catalogue {
class StokListesi;
class HazirStokListesi;
}  // namespace kv::catalogue
namespace kv::basket {
class Sepet;
}
namespace kv::account {
class OncekiSiparisler;
class CariEkstre;
class Tbakiyesiparisler;
}  // namespace kv::account

namespace kv::app {

class SepetIslemleri;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up before the window is first shown: identity, connection, login, user kind and
    // the background start-up sequence. Returns false when the program is to end (the exit
    // has then been requested already).
    bool FormCreate();

    remote::ServerConnection& bagc() { return *bagc_; }
    remote::TSonucBilgisi& sbilgi() { return sbilgi_; }
    const service::HesapServisi& hesap() const { return hesapServisi_; }
    double _USDKUR = 1.0;
    double _EURKUR = 1.0;
    int _acilisadet = 0;

    // The start-up task after the login: the header, then the content steps; the opening
    // adverts on the UI thread once they have all ended.
    void baslangicSirasi();
    // Writes the header labels from the login record (on the UI thread).
    void AnaBilgiAl();
    // Applies the user kind of the login record to the frame.
    void KullaniciTipiUygula();
    // Start-up step: the dollar and euro rates into _USDKUR, _EURKUR and the rate label.
    // Runs on the start-up task (also usable on the UI thread).
    void KurlariYaz();
    // The news line: emptied, then the text as one item unless it is blank; it keeps running.
    void KayanYaziKoy(const QString& metin);
    // The banner from the server's GIF; a picture that cannot be read leaves the current one.
    void BannerKoy(const QByteArray& gif);
    // Follows a search term of an announcement or advert: the campaign list for "#KAMPANYA#",
    // the new items for "#YENİ#", a stock search for anything else.
    void AramayaGit(const QString& terim);
    // After the start-up steps: the opening adverts when there are any.
    void ReklamlariGoster();
    // "Mail Gönder" of the general menu.
    void MailGonderAc();
    // Runs the exit notice in the background and ends the program when it has finished.
    void CikisGonder();
    // "Sipariş Hareketleri" of the account modally: every order line ("Tüm Siparişler"), or
    // those of one stock item ("Siparişleri Göster" of the stock list).
    void TumSiparislerAc();
    void StokSiparisleriAc(int stokno);
    // "Başka Cari Seç": the customer selection desk, then the header, basket and stock list
    // of the account the login record names afterwards.
    void musteritusClick();
    // "Sipariş Bakiyeleriniz": the account's open balances modally.
    void BakiyelerAc();
    // The tab counts fetched again in the background, after a change that moves them (a
    // basket line, an order, a balance, another customer chosen). Only the latest of
    // overlapping fetches writes the captions; a fetch that fails leaves them as they are.
    void SayilariYenile();
    // The tab "Bakiyeler": the balances window is built and loaded each time the tab is shown
    // and freed when another tab is.
    void sTabbakiyelerShow();
    void sTabbakiyelerHide();

    // Controls, named as on screen.
    QLabel* kullanicilbl = nullptr;
    QLabel* cariadilbl = nullptr;
    QLabel* saticilbl = nullptr;
    QLabel* banner = nullptr;
    QToolButton* Button3 = nullptr;
    QMenu* Genelmenu = nullptr;
    QAction* mailMenu = nullptr;
    QAction* sifreMenu = nullptr;
    QAction* webMenu = nullptr;
    QAction* cikisMenu = nullptr;
    QLineEdit* araedit = nullptr;
    QPushButton* arabuton = nullptr;
    QPushButton* temizlebuton = nullptr;
    QPushButton* musteritus = nullptr;
    QLabel* gifstokara = nullptr;
    QLabel* gifyeniler = nullptr;
    QLabel* gifkampanyali = nullptr;
    QLabel* gifduyuru = nullptr;
    QLabel* gifoncekiler = nullptr;
    QLabel* gifekstre = nullptr;
    QLabel* gifdosyalar = nullptr;
    QLabel* kurlabel = nullptr;
    platform::CountBadgeTabWidget* sPageControl1 = nullptr;
    QWidget* sstoklistesi = nullptr;
    QWidget* ssepet = nullptr;
    QWidget* sonceki = nullptr;
    QWidget* sccariekstre = nullptr;
    QWidget* syeniler = nullptr;
    QWidget* skampanyali = nullptr;
    QWidget* sTabSheetduyuru = nullptr;
    QWidget* sTabbakiyeler = nullptr;
    QWidget* tabdosyalar = nullptr;
    platform::Marquee* kayanyazi = nullptr;
    QMovie* bannerAnimasyonu = nullptr;  // the server's banner once it has arrived
    catalogue::StokListesi* stokListesi = nullptr;
    catalogue::HazirStokListesi* yeniStoklar = nullptr;
    catalogue::HazirStokListesi* kampanyaliStoklar = nullptr;
    basket::Sepet* sepet = nullptr;
    account::OncekiSiparisler* oncekiSiparisler = nullptr;
    account::CariEkstre* cariEkstre = nullptr;
    QPointer<account::Tbakiyesiparisler> benimbakiyesiparisler;
    SepetIslemleri* sepetIslemleri = nullptr;
    communication::Duyurular* duyurular = nullptr;
    communication::Dosyalar* dosyalar = nullptr;

  signals:
    // The latest count fetch has ended (its captions written when it could be read).
    void sayilarYenilendi();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildHeader(QFrame* panel);
    void buildSearchBar(QFrame* panel);
    void buildTabs();
    void buildBasket();
    void buildAccountHistory();
    void buildStatement();
    void buildContent();
    void buildLegend(QFrame* panel);
    void buildMenu();
    bool GirisYap();
    void webSitesiAc();
    void sifreDegistirmeIstegi();
    bool FormCloseQuery();

    std::unique_ptr<remote::ServerConnection> bagc_;
    remote::TSonucBilgisi sbilgi_;
    // The services the windows call the server through.
    service::KatalogServisi katalog_{*bagc_, sbilgi_};
    service::SepetServisi sepetServisi_{*bagc_, sbilgi_};
    service::HesapServisi hesapServisi_{*bagc_, sbilgi_};
    service::IcerikServisi icerik_{*bagc_, sbilgi_};
    bool exiting_ = false;
    // While the quit question is open the adverts wait for its answer: they open after a "no"
    // and never after a "yes".
    bool kapatmaSoruluyor_ = false;
    bool reklamBekliyor_ = false;
    int sayiYenilemeNo_ = 0;  // count fetches started
};

}  // namespace kv::app
