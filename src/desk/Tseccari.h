// "Cari Seçimi": the representative's customer selection desk. Customers are listed by a
// search text or by the state of their orders (the counters on the state buttons), the focused
// customer's card is shown beside the list, and "Seç" makes the focused customer the account
// every later call works on. From the list the customer's open balances and three reports.
// Every call goes through the desk's service in the background: while a list loads, its
// buttons, the search box and the grid are off; while a report is fetched, the report entries
// are off; the wait image turns while anything is awaited.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "common/SekmeYuklemesi.h"
#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "service/MasaServisi.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace kv::platform {
class UpperCaseEdit;
}
namespace kv::desk {

class Tseccari : public QDialog {
    Q_OBJECT
  public:
    // `masa` makes the desk's calls; `bilgim` is the login record itself (the one `masa` was
    // made with), whose account fields "Seç" writes. Both outlive the window.
    Tseccari(const service::MasaServisi& masa, remote::TSonucBilgisi& bilgim,
             QWidget* owner = nullptr);

    // Starts loading the counters, shows the desk modally and returns whether a customer was
    // chosen.
    bool Ac();

    // The counters of the state buttons, loaded in the background.
    void SayilariYukle();
    // Whether a list, the counters or a report is still awaited.
    bool Bekliyor() const;
    // Enter in the search box: the customers matching its text.
    void Ara();
    // "Tüm Carileri Listeler": the box emptied, then every customer.
    void sBitBtn2Click();
    // A state button: the customers with an order (or a basket) in that state.
    void DurumaGoreListele(int kod);
    // "Seç" and the double click: the focused customer into the login record, then OK.
    void Button1Click();
    // "Vazgeç": the program ends.
    void Button2Click();
    void B1Click();
    void C1Click();
    void CariAlSatTablosuSatcl1Click();
    void CariTopluAlacakVadeleri1Click();

    // Opens the open balances of a customer for the given copy of the login record (set by the
    // main window, which owns that window).
    std::function<void(const remote::TSonucBilgisi& bilgi)> bakiyeleriAc;

    platform::MemTable CARILER;
    platform::DataGrid* cxGrid1DBTableView1;
    platform::UpperCaseEdit* NEdit1;
    QToolButton* sBitBtn2;
    QToolButton* sepettus;
    QToolButton* alinditus;
    QToolButton* onaylanditus;
    QToolButton* goruldutus;
    QToolButton* parcalihazirlandi;
    QToolButton* hazirlanditus;
    QToolButton* sevktus;
    QGroupBox* GroupBox1;
    QLabel *carikod, *cariadi, *yetkili, *ozelkod, *anagrup, *altgrup, *adres1, *adres2, *ilce,
        *vergi, *telefon1, *telefon2, *fax1, *fax2, *gsm, *email, *indirim, *vade, *bakiye;
    QMenu* PopupMenu1;
    QAction* C1;
    QAction* B1;
    QAction* CariAlSatTablosuSatcl1;
    QAction* CariTopluAlacakVadeleri1;
    QPushButton* Button1;  // "Seç"
    QPushButton* Button2;  // "Vazgeç"
    QLabel* bekleResmi;    // turns while an answer is awaited

  signals:
    // The date window of a report is about to be shown modally (tests answer it from here).
    void tarihPenceresiAcildi(QDialog* d);

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    QWidget* ustPanel();
    QWidget* cariBilgileri();
    void kolonlariKur();
    using ListeDevami = service::MasaServisi::Devam<service::MasaServisi::Tablo>;
    // A list load: `iste` asks the service, then with the answer the list is shown and `sonra`
    // runs.
    void Yukle(const std::function<void(ListeDevami)>& iste, std::function<void()> sonra);
    void listeDugmeleri(bool acik);
    void raporGirisleri(bool acik);
    void bekleyisiGoster();
    void OdakDegisti();
    int odakSatiri() const;
    // The focused row when it names an account (CARINO above 0), else -1.
    int odakCariSatiri() const;
    service::Customer cari(int satir) const;
    void RaporIste(int raporno, bool ikiTarih, int carino, const QString& saticiadi);

    const service::MasaServisi& masa_;
    remote::TSonucBilgisi& bilgim_;
    QWidget* sagPanel_ = nullptr;  // holds the card "Cari Bilgileri"
    std::unique_ptr<common::SekmeYuklemesi> liste_;
    bool sayilarBekleniyor_ = false;
    bool raporBekleniyor_ = false;
};

}  // namespace kv::desk
