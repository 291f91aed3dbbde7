// The bottom panel of the order detail and open balances windows: the order information of an
// order's footer record (the group "Sipariş Bilgileri" with the status, delivery, cargo and
// giver labels, and the two memos "Mesajınız:" and "Siparişi Alanın Notu:") and the group
// "Tutar" with the lines' totals. Both windows build the same panel and fill it with the same
// routines.
#pragma once

#include <vector>

#include "common/ToplamPaneli.h"
#include "service/HesapKayitlari.h"

class QBoxLayout;
class QLabel;
class QPushButton;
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

// Fills the labels and memos from the footer record. A seller note that is not blank is added
// to the "Siparişi Alanın Notu:" memo under a rule and the title "Satıcı Notu:".
void DipYaz(const service::OrderFooter& asagi, const SiparisBilgileri& etiketler);

using TutarEtiketleri = common::ToplamEtiketleri;

// Adds the totals group (titled `baslik`: "Tutar" for an order's lines) with "Toplam:",
// "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:" to `satir`.
TutarEtiketleri TutarKur(QWidget* parent, QBoxLayout* satir,
                         const QString& baslik = QStringLiteral("Tutar"));

// The whole bottom panel (height 138): order information, memos, totals, and the buttons
// `Button1` "Kapat" and `Button2` "Excel Kaydet" (not connected) on the right.
struct SiparisAltPaneli {
    QWidget* panel = nullptr;
    SiparisBilgileri bilgiler;
    TutarEtiketleri tutar;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};
SiparisAltPaneli SiparisAltPaneliKur(QWidget* parent,
                                     const QString& tutarBasligi = QStringLiteral("Tutar"));

// The totals of the order lines into the labels (common/ToplamPaneli): the lines' own
// figures, or their open quantities priced by the line rule; the grand total with at least
// two whole digits (7,08 shows as 07,08).
void TutarYaz(const std::vector<service::OrderLine>& satirlar, const TutarEtiketleri& e,
              service::OrderLine::Toplam neyi = service::OrderLine::Toplam::Satirlar);

// The detail windows' size: 50 pixels in from the left, the screen's width less 100 and its
// height less 150.
void DipPencereBoyutla(QWidget* pencere);

}  // namespace kv::account
