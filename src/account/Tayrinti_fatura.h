// The invoice window "Evrak Ayrıntısı": the lines of an invoice (or return) of the account,
// the document's head and the totals the server gives; nothing is computed here.
#pragma once

#include "account/EvrakPenceresi.h"
#include "remote/ServerConnection.h"
#include "remote/baglantiu.h"

class QLabel;

namespace kv::account {

class Tayrinti_fatura : public EvrakPenceresi {
    Q_OBJECT
  public:
    explicit Tayrinti_fatura(QWidget* owner);

    // Opens the window for the movement's document and shows it modally; not shown when the
    // connection cannot be opened (its message is shown) or the document has no totals.
    static void Ac(QWidget* owner, remote::ServerConnection& bagc,
                   const remote::TSonucBilgisi& sbilgi, int idno);

    // The lines into `fatura` and the totals into `alt`, on the main connection. False when
    // it could not be opened, the call failed or there are no totals (with a message).
    bool Yukle(remote::ServerConnection& bagc, const remote::TSonucBilgisi& sbilgi, int idno);
    // After loading: the columns fitted, the head and totals written, the window placed.
    void EnIyile();

    platform::MemTable& fatura;  // the lines: the grid's table
    platform::MemTable alt;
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
