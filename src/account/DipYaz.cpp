/*
 * Builds the bottom panel of the detail windows from Qt widgets and then fills it.
 * SiparisAltPaneliKur lays out one horizontal row from left to right: the order-information group
 * and its two memos from SiparisBilgileriKur, then the totals group from TutarKur, then a column
 * of two buttons. It returns the widget pointers in plain structs that own nothing. Every widget
 * is parented to the panel or to a group inside it, so Qt deletes them with the window. DipYaz and
 * TutarYaz write through those pointers, so they may only be called after the panel is built and
 * while it lives.
 */
#include "account/DipYaz.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "common/ToplamPaneli.h"
#include "platform/NumberFormat.h"

namespace kv::account {

namespace {

// Makes a value label whose object name is the struct field it fills. Its text can be selected
// with the mouse, so it can be copied. It stays empty until DipYaz writes to it.
QLabel* degerEtiketi(const char* ad, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(ad));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Wraps a read-only memo in a titled group and adds the group to the row with stretch factor 1.
// The two memo groups therefore share the row's spare width equally, while the other groups keep
// their own size. Only the memo is returned; the group is reached through the layout alone.
QPlainTextEdit* notKutusu(const char* baslik, const char* ad, QWidget* parent, QBoxLayout* satir) {
    auto* grup = new QGroupBox(QString::fromUtf8(baslik), parent);
    auto* memo = new QPlainTextEdit(grup);
    memo->setObjectName(QString::fromLatin1(ad));
    memo->setReadOnly(true);
    auto* v = new QVBoxLayout(grup);
    v->setContentsMargins(4, 2, 4, 4);
    v->addWidget(memo);
    satir->addWidget(grup, 1);
    return memo;
}

}  // namespace

SiparisBilgileri SiparisBilgileriKur(QWidget* parent, QBoxLayout* satir) {
    SiparisBilgileri e;
    auto* grup = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), parent);
    grup->setObjectName(QStringLiteral("siparisbilgileri"));
    // Qt passes fonts on to children, so the labels below get an explicit non-bold copy. Without
    // it, every caption and value would be bold like the title.
    QFont kalin = grup->font();
    kalin.setBold(true);
    grup->setFont(kalin);
    QFont duz = kalin;
    duz.setBold(false);
    e._sipdurun = degerEtiketi("_sipdurun", grup);
    e._teslimcinsi = degerEtiketi("_teslimcinsi", grup);
    e._kargocinsi = degerEtiketi("_kargocinsi", grup);
    e._kargo = degerEtiketi("_kargo", grup);
    e._veren = degerEtiketi("_veren", grup);
    // Caption and value pairs in display order. Each pair becomes one grid row, with the caption
    // in column 0 and the value in column 1.
    const std::pair<const char*, QLabel*> satirlar[] = {{"Sipariş Durumu:", e._sipdurun},
                                                        {"Teslim Cinsi:", e._teslimcinsi},
                                                        {"Kargo Cinsi:", e._kargocinsi},
                                                        {"Kargo:", e._kargo},
                                                        {"Veren:", e._veren}};
    auto* g = new QGridLayout(grup);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(0);
    int r = 0;
    for (const auto& [baslik, deger] : satirlar) {
        auto* l = new QLabel(QString::fromUtf8(baslik), grup);
        l->setFont(duz);
        deger->setFont(duz);
        // The minimum width keeps the empty value column from collapsing before the first DipYaz
        // fills it.
        deger->setMinimumWidth(120);
        g->addWidget(l, r, 0);
        g->addWidget(deger, r++, 1);
    }
    satir->addWidget(grup);
    // The memos are added after the group, so they sit to its right in the same row.
    e._sizin = notKutusu("Mesajınız:", "_sizin", parent, satir);
    e._bizim = notKutusu("Siparişi Alanın Notu:", "_bizim", parent, satir);
    return e;
}

// Each call overwrites the previous texts, because setText and setPlainText replace them. Only the
// seller note is appended, and only after the memo has been reset.
void DipYaz(const service::OrderFooter& asagi, const SiparisBilgileri& etiketler) {
    etiketler._sipdurun->setText(asagi.durumu);
    etiketler._teslimcinsi->setText(asagi.teslimCinsi);
    etiketler._kargocinsi->setText(asagi.kargoCinsi);
    etiketler._kargo->setText(asagi.kargo);
    etiketler._veren->setText(asagi.veren);
    etiketler._sizin->setPlainText(asagi.sizinMesaj);
    etiketler._bizim->setPlainText(asagi.bizimMesaj);
    // A note made only of whitespace counts as absent, so no rule or title is added. A note that
    // is not blank is appended as it stands, without trimming.
    if (!asagi.saticiNotu.trimmed().isEmpty()) {
        etiketler._bizim->appendPlainText(QStringLiteral("----------------------"));
        etiketler._bizim->appendPlainText(QStringLiteral("Satıcı Notu:"));
        etiketler._bizim->appendPlainText(asagi.saticiNotu);
    }
}

TutarEtiketleri TutarKur(QWidget* parent, QBoxLayout* satir, const QString& baslik) {
    auto* tutar = new QGroupBox(baslik, parent);
    tutar->setObjectName(QStringLiteral("tutargrubu"));
    auto* g = new QGridLayout(tutar);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(0);
    // The common totals routine fills this group's grid. The labels it returns are the ones
    // TutarYaz later writes into.
    const TutarEtiketleri e = common::ToplamPaneliKur(tutar, g, 90);
    satir->addWidget(tutar);
    return e;
}

SiparisAltPaneli SiparisAltPaneliKur(QWidget* parent, const QString& tutarBasligi) {
    SiparisAltPaneli p;
    p.panel = new QWidget(parent);
    p.panel->setObjectName(QStringLiteral("altpanel"));
    p.panel->setFixedHeight(138);
    auto* h = new QHBoxLayout(p.panel);
    h->setContentsMargins(2, 2, 2, 2);
    p.bilgiler = SiparisBilgileriKur(p.panel, h);
    p.tutar = TutarKur(p.panel, h, tutarBasligi);
    p.Button1 = new QPushButton(QStringLiteral("Kapat"), p.panel);
    p.Button1->setObjectName(QStringLiteral("Button1"));
    p.Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), p.panel);
    p.Button2->setObjectName(QStringLiteral("Button2"));
    auto* dugmeler = new QVBoxLayout;
    for (QPushButton* b : {p.Button1, p.Button2}) {
        b->setMinimumSize(110, 50);
        // With autoDefault off, pressing Enter while a button has focus does not trigger that
        // button.
        b->setAutoDefault(false);
        dugmeler->addWidget(b);
    }
    h->addLayout(dugmeler);
    return p;
}

void TutarYaz(const std::vector<service::OrderLine>& satirlar, const TutarEtiketleri& e,
              service::OrderLine::Toplam neyi) {
    // The summing is left to OrderLine::topla. This routine only passes the chosen kind and the
    // number pattern.
    common::ToplamlariYaz(service::OrderLine::topla(satirlar, neyi), e, u"#,###,##00.00");
}

// A window not yet on a screen is left unchanged. The vertical position is kept. For example, a
// 1920×1080 screen at the origin gives x 50, width 1820 and height 930.
void DipPencereBoyutla(QWidget* pencere) {
    const QScreen* ekran = pencere->screen();
    if (!ekran)
        return;
    const QRect alan = ekran->geometry();
    pencere->setGeometry(alan.left() + 50, pencere->y(), alan.width() - 100, alan.height() - 150);
}

}  // namespace kv::account
