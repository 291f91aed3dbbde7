// The invoice window "Evrak Ayrıntısı": the lines of an invoice (or return) of the account,
// the document's head and the totals the server gives; nothing is computed here.
#pragma once

#include "account/EvrakPenceresi.h"
#include "service/HesapKayitlari.h"

class QLabel;

namespace kv::account {

class Tayrinti_fatura : public EvrakPenceresi {
    Q_OBJECT
  public:
    explicit Tayrinti_fatura(QWidget* owner);

    // An invoice read through the account service: its lines (the table's contents are taken)
    // and its totals.
    void Goster(platform::MemTable& satirlar, const service::InvoiceTotals& toplam);
    // After loading: the columns fitted, the head and totals written, the window placed.
    void EnIyile();

    platform::MemTable& fatura;  // the lines: the grid's table
    service::InvoiceTotals alt;
    QLabel* _tarih;
    QLabel* _evrakcinsi;
    QLabel* _saticiadi;
    QLabel* _evrakno;
    QLabel* _vadegun;
    QLabel* aratoplaml;
    QLabel* indiriml;
    QLabel* nettutarl;
    QLabel* vergil;
    QLabel* geneltoplaml;

  private:
    void kolonlariKur();
    QWidget* altPanel();
};

}  // namespace kv::account
