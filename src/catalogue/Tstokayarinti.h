// The stock item window: a line on its way into the basket, or a basket line being changed.
// Shows the item's codes and picture, takes the quantity (and, for staff, the unit price and
// the discount rate) and keeps the net, VAT-inclusive and total amounts up to date.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "money/Kurus.h"
#include "platform/MemTable.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace kv::platform {
class AmountEdit;
}

namespace kv::catalogue {

class TAsyncResim;

class Tstokayarinti : public QDialog {
    Q_OBJECT
  public:
    explicit Tstokayarinti(QWidget* owner);

    int stokno = 0;
    money::Oran kdvoran;  // the item's VAT rate

    // Fillings by where the line comes from; `row` is a row of the given table.
    void stokListesindenDoldur(const platform::MemTable& stok, int row);
    void yenilerdenDoldur(const platform::MemTable& yeniler, int row);
    // Throws std::runtime_error with a Turkish message when the cost text of a BDM account
    // is not a number.
    void kampanyalidanDoldur(const platform::MemTable& kampstok, int row, bool bdm, double usdKur,
                             double eurKur);
    void sepettenDoldur(const platform::MemTable& sepet, int row);
    // Staff may change the unit price and the discount rate.
    void fiyatDegistirilebilir(bool evet);

    void TutarHesapla();
    void GenelTutarYaz();
    void ResimIste();

    // The quantity as written in its box (after closing: as it was written when the window
    // closed, before the box corrected an empty text); nothing when it cannot be read.
    std::optional<double> miktar() const;

    // Closing with OK needs a quantity, a unit price and a discount rate that can be read;
    // otherwise the window says which one it cannot read and stays open.
    void done(int r) override;
    // Set by the opener: sends the line when OK is chosen and the boxes can be read, in the
    // background, and calls `bitti` on the UI thread with the answer. Meanwhile the window's
    // buttons are disabled and it cannot be closed; false keeps it open with what was typed
    // (the send has said why it did not go through).
    std::function<void(std::function<void(bool alindi)> bitti)> gonder;
    // A send is waiting for its answer.
    bool gonderiliyor() const { return gonderiliyor_; }
    // The unit price and the discount rate; nothing when the box's text is not a number.
    std::optional<double> fiyat() const;
    std::optional<double> indirim() const;
    // The message for the first of quantity, price and discount that cannot be read, or an
    // empty text when all three can.
    QString okunamayan() const;

    QLabel* barkod;
    QLabel* adi;
    QLabel* finishkod;
    QLabel* marka;
    QLabel* model;
    TAsyncResim* AsyncResim1;
    QSpinBox* adet;
    platform::AmountEdit* birimfiyat;
    QLabel* indirimoran;
    platform::AmountEdit* indoran;
    platform::AmountEdit* indtutar;
    platform::AmountEdit* kdvdahiltutar;
    platform::AmountEdit* geneltutar;
    QPushButton* ParcaliTus1;
    QPushButton* ParcaliTus2;

  protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    std::optional<double> miktarOku() const;
    // The line the boxes describe, by the line rule (a quantity that cannot be read counts as
    // the given one).
    money::SatirTutarlari satir(double varsayilanMiktar) const;
    bool kapandi_ = false;
    bool gonderiliyor_ = false;
    void kapat(int r);
    std::optional<double> kapanistakiMiktar_;
    void etiketler(const platform::MemTable& t, int row, QStringView adAlani);
};

}  // namespace kv::catalogue
