// The order information of an order's footer record: the group "Sipariş Bilgileri" with the
// status, delivery, cargo and giver labels, and the two memos "Mesajınız:" and "Siparişi
// Alanın Notu:". The order detail window and the open balances window build the same panel
// and fill it with the same routine.
#pragma once

#include "remote/baglantiu.h"

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace kv::account {

struct SiparisBilgileri {
    QLabel* _sipdurun = nullptr;
    QLabel* _teslimcinsi = nullptr;
    QLabel* _kargocinsi = nullptr;
    QLabel* _kargo = nullptr;
    QLabel* _veren = nullptr;
    QPlainTextEdit* _sizin = nullptr;
    QPlainTextEdit* _bizim = nullptr;
};

// Adds the group "Sipariş Bilgileri" (bold) and the two equal memo groups to `satir`, left to
// right, their widgets owned by `parent`. The memos are read-only.
SiparisBilgileri SiparisBilgileriKur(QWidget* parent, QBoxLayout* satir);

// Only representatives (user kinds 1 and 2, and any kind not known to be a dealer) see the
// seller's note: for dealers (0, 3, 4) it is blanked.
void SaticiNotunuAyikla(remote::TSiparisDipAyrinti& asagi, int musteriTipi);

// Fills the labels and memos from the footer record. A seller note that is not blank is added
// to the "Siparişi Alanın Notu:" memo under a rule and the title "Satıcı Notu:".
void DipYaz(const remote::TSiparisDipAyrinti& asagi, const SiparisBilgileri& etiketler);

// The detail windows' size: 50 pixels in from the left, the screen's width less 100 and its
// height less 150.
void DipPencereBoyutla(QWidget* pencere);

}  // namespace kv::account
