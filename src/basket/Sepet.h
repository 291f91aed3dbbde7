// The "Sepet" tab: the basket the server holds for the account, its totals over the selected
// lines, deleting lines, the Excel export, and in the bottom panel the delivery and cargo
// choices, the order note and sending the order.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kv::basket {

class TeslimKargo;

class Sepet : public QWidget {
    Q_OBJECT
  public:
    struct Baglam {
        QTabWidget* sekmeler = nullptr;
        remote::ServerConnection* bagc = nullptr;
        const remote::TSonucBilgisi* sbilgi = nullptr;
        // The screen's width: above 1152 the buttons stand at the panel's right, else under
        // the note.
        std::function<int()> ekranGenisligi;
    };

    explicit Sepet(Baglam baglam, QWidget* parent = nullptr);

    // Reloads the basket from the server (on a clone of the main connection) and the totals.
    void SepetYenile();
    // The same without a message of its own: false (the table as it was) when the basket
    // could not be read.
    bool SepetiSessizYenile();
    // Shows a basket read in the background (it takes the table's contents): the grid, the
    // tab's caption, the totals and the widths, as a reload does.
    void sepetiGoster(platform::MemTable& okunan);
    // Totals of the selected lines into the five labels, the VAT by each line's own rate.
    void ToplamlariYaz();
    // The tab has come to the front: reload, then the delivery and cargo lists.
    void Goster();
    void KullaniciTipiUygula(int tip);
    // Widths by weight, none narrower than its numbers, dates and caption read.
    void KolonBoyutla();

    // The table row of the focused line, or -1.
    int odakSatiri() const;
    // The first line for a stock number, or -1.
    int stokSatiri(int stokno) const;

    // Popup menu and buttons.
    void SatirSil();
    void HepsiniSil();
    void ExcelKaydet();
    void Button1Click();
    // How sending the order ended: stored, refused by the server (nothing stored), the
    // connection could not be opened (nothing sent), or the call broke off (the server's
    // words or the transport's failure; the order may or may not be stored).
    enum class Gonderim { Kaydedildi, Reddedildi, Baglanamadi, Kesildi };
    // Sends the order without a message of its own; `hata` gets the reason of the last two.
    Gonderim SiparisGonder(int kargoFirma, int kargoTuru, int teslim, QString& hata);

    platform::MemTable sepet;
    platform::DataGrid* cxGrid3DBTableView1;
    TeslimKargo* teslimKargo;
    QPlainTextEdit* aciklamagir;
    QLabel* aratoplaml;
    QLabel* indiriml;
    QLabel* nettutarl;
    QLabel* vergil;
    QLabel* geneltoplaml;
    QPushButton* Button1;
    QPushButton* excelbuton;
    QMenu* popsepet;
    QAction* satirDegistirMenu;
    QAction* satirSilMenu;
    QAction* hepsiniSilMenu;

  signals:
    // The change flow: the stock item window for this table row of the basket.
    void satirDegistir(int row);
    // The server's basket has changed from here (a line or all deleted, an order sent), or
    // may have (an order whose call broke off).
    void degisti();

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    bool yenile(bool mesajli);
    void gosterildi();
    void kolonlariKur();
    QWidget* altPanel();
    // "Gönder" and "Excel Kaydet" at the panel's right, or in a row under the note.
    void dugmeleriYerlestir(bool notunAltinda);
    void degistir();

    Baglam b_;
    int tip_ = 0;
    QWidget* sagDugmeler_ = nullptr;
    QWidget* altDugmeler_ = nullptr;
    int dugmelerNotunAltinda_ = -1;  // not placed yet
};

}  // namespace kv::basket
