// The "Sepet" tab: the basket the server holds for the account, its totals over the selected
// lines, deleting lines, the Excel export, and in the bottom panel the delivery and cargo
// choices, the order note and sending the order. Every call goes through the basket service
// in the background; the grid is disabled while the basket loads.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/MemTable.h"
#include "platform/widgets/DataGrid.h"
#include "service/SepetServisi.h"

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
        const service::SepetServisi* servis = nullptr;
        // The screen's width: above 1152 the buttons stand at the panel's right, else under
        // the note.
        std::function<int()> ekranGenisligi;
    };

    explicit Sepet(Baglam baglam, QWidget* parent = nullptr);

    // Reloads the basket from the server in the background, then the totals; one message box
    // when it cannot be read (the table stays as it was). Emits yuklendi at the end.
    void SepetYenile();
    // The same without a message of its own.
    void SepetiSessizYenile();
    // Shows a basket read in the background (it takes the table's contents): the grid, the
    // tab's caption, the totals and the widths, as a reload does.
    void sepetiGoster(platform::MemTable& okunan);
    // Totals of the selected lines into the five labels, the VAT by each line's own rate.
    void ToplamlariYaz();
    // The tab has come to the front: the basket and the delivery and cargo lists, read in one
    // background call (one message box when they cannot be read; the lists stay as they were).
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
    // "Gönder": the checks, the confirmation, then the order in the background; the button
    // stays disabled until its answer, so an order is sent once per confirmation.
    void Button1Click();
    // How sending the order ended: stored, refused by the server (nothing stored), the
    // connection could not be opened (nothing sent), or the call broke off (the server's
    // words or the transport's failure; the order may or may not be stored).
    enum class Gonderim { Kaydedildi, Reddedildi, Baglanamadi, Kesildi };
    Q_ENUM(Gonderim)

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
    // A load of the basket has ended (the latest one; shown or not).
    void yuklendi();
    // An order's answer has been told.
    void gonderimBitti(Gonderim sonuc);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void yenile(bool mesajli);
    // Starts a load: the grid disabled; returns its number.
    int yuklemeBasladi();
    // Whether load `no` is the latest; the grid enabled again when it is.
    bool yuklemeBitti(int no);
    void gonderildi(Gonderim sonuc, const QString& hata,
                    const service::SepetServisi::SepetCevabi* cevap);
    // A basket brought back with an answer shown, or read again when none came.
    void cevaptakiSepet(const service::SepetServisi::SepetCevabi* cevap, bool mesajli);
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
    int yuklemeNo_ = 0;              // loads started
};

}  // namespace kv::basket
